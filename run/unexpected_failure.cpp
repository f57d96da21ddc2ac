#include "run/unexpected_failure.h"

#include <new>

#include "numeric/numeric_fatal.h"
#include "run/status_reporter.h"

std::string unexpected_failure_message(std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::bad_alloc&) {
    return "Error: out of memory; the run was ended\r\n";
  } catch (const std::exception& error) {
    return std::string("Error: ") + error.what() + "; the run was ended\r\n";
  } catch (...) {
    return "Error: unexpected failure; the run was ended\r\n";
  }
}

void report_current_exception(StatusReporter& reporter) noexcept {
  const std::exception_ptr exception = std::current_exception();
  try {
    try {
      std::rethrow_exception(exception);
    } catch (const NumericFatal& fatal) {
      reporter.report_numeric_fatal(fatal);
    } catch (...) {
      reporter.report_failure(unexpected_failure_message(exception));
    }
  } catch (...) {
    // The reporter itself failed (no memory even for the message): the stop flag still tells
    // the front end that the run did not succeed.
    reporter.raise_stop_flag();
  }
}
