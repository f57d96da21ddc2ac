/*
 * Records why a run stopped and raises the flag that the engines poll. Both report_failure and
 * request_stop note the cause before raising the flag, so a thread that sees their flag also finds
 * the reason.
 */
#include "run/status_reporter.h"

#include "numeric/numeric_fatal.h"

void StatusReporter::report_failure(const std::string& text) {
  note_stop(StopCause::kFailed, text);
  stop_flag_.store(true);
  append_verbose(text);
}

void StatusReporter::report_numeric_fatal(const NumericFatal& fatal) {
  report_failure(fatal.window_text());
}

void StatusReporter::request_stop() {
  note_stop(StopCause::kAborted, {});
  set_status("Terminating Program...");
  stop_flag_.store(true);
}

void StatusReporter::clear_stop() {
  std::lock_guard lock(reason_mutex_);
  reason_ = {};
  unnamed_failure_.store(false);
  stop_flag_.store(false);
}

StatusReporter::StopReason StatusReporter::stop_reason() const {
  std::lock_guard lock(reason_mutex_);
  // raise_stop_flag leaves only an atomic mark, read here as a failure with empty text; a cause in
  // reason_ takes precedence, even one noted later.
  if (reason_.cause == StopCause::kNone && unnamed_failure_.load()) return {StopCause::kFailed, {}};
  return reason_;
}

void StatusReporter::note_stop(StopCause cause, const std::string& failure_text) {
  std::lock_guard lock(reason_mutex_);
  // The first cause stays: DUK's early-termination failure after an Abort is dropped here.
  if (reason_.cause != StopCause::kNone) return;
  reason_.cause = cause;
  reason_.failure_text = failure_text;
}
