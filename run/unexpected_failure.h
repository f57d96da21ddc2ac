#pragma once

#include <exception>
#include <string>

class StatusReporter;

// The failure text for an exception that no engine step expected: "Error: out of memory" for
// std::bad_alloc (a file too large for the memory at hand, for one), the exception's own text
// for any other std::exception, and a fixed text for anything else. Ends with "\r\n".
std::string unexpected_failure_message(std::exception_ptr exception);

// Reports the exception in flight (call it from a catch block) through report_failure, so the
// run ends as after any failure: the stop flag is set and earlier files stay as they were. A
// NumericFatal goes to report_numeric_fatal instead. Never throws.
void report_current_exception(StatusReporter& reporter) noexcept;
