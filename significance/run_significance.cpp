#include "significance/run_significance.h"

#include "run/status_reporter.h"

// Placeholder until the significance driver lands.
void run_significance(StatusReporter& reporter, const std::string&, const std::string&,
                      const std::string&, bool) {
  if (reporter.stop_requested()) return;
  reporter.report_failure("DUK is not built yet\r\n");
}
