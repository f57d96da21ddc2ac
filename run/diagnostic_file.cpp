/*
 * Turns a failed commit into a reported failure, by direct call or from a destructor.
 */
#include "run/diagnostic_file.h"

#include "run/status_reporter.h"

void commit_diagnostic_file(StatusReporter& reporter, AtomicOutputFile& file,
                            const std::string& what, const std::string& path) {
  if (file.stream() == nullptr) return;
  if (!file.commit()) reporter.report_failure(output_failure_message(what, path, file.error()));
}

CommitAtScopeEnd::~CommitAtScopeEnd() {
  try {
    commit_diagnostic_file(reporter_, file_, what_, path_);
  } catch (...) {
    // An exception leaving a destructor would end the process, so only the stop flag is raised.
    reporter_.raise_stop_flag();
  }
}
