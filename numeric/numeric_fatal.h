#pragma once

#include <exception>
#include <string>

// A numerical dead end: an iteration cap, an exhausted allocation, a covariance determinant that
// is not positive. It ends the run, not the process: the engine's entry catches it and hands it
// to its reporter (StatusReporter::report_numeric_fatal). The console front end prints
// console_text() to standard error and exits with status 1; the desktop program shows
// window_text() in its verbose box and stays open.
class NumericFatal : public std::exception {
 public:
  // A failure of the numerical toolkit (numeric_fatal): three console lines around the message.
  static NumericFatal toolkit(const std::string& message);
  // A single diagnostic line, printed as it stands (the determinant check, for one).
  static NumericFatal single_line(const std::string& message);

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  const std::string& console_text() const { return console_text_; }
  std::string window_text() const { return message_ + "\r\n"; }

 private:
  NumericFatal(std::string message, std::string console_text)
      : message_(std::move(message)), console_text_(std::move(console_text)) {}
  std::string message_;
  std::string console_text_;
};

// Ends the current run with a toolkit failure. Never returns.
[[noreturn]] void numeric_fatal(const std::string& message);
