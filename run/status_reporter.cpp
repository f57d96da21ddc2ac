#include "run/status_reporter.h"

#include "numeric/numeric_fatal.h"

void StatusReporter::report_failure(const std::string& text) {
  stop_flag_.store(true);
  append_verbose(text);
}

void StatusReporter::report_numeric_fatal(const NumericFatal& fatal) {
  report_failure(fatal.window_text());
}

void StatusReporter::request_stop() {
  set_status("Terminating Program...");
  stop_flag_.store(true);
}
