#pragma once

#include <atomic>
#include <string>

class NumericFatal;

// The one channel between a run and its user: status text, a verbose log that only grows, a
// progress position on 0..250, and the stop flag. The engines know only these operations.
//
// Threads: the worker calls everything but request_stop; the window's thread calls request_stop,
// clear_stop and reset_progress. The stop flag is the only state both threads write; it is an
// atomic and nothing is locked. Implementations make every display operation synchronous.
class StatusReporter {
 public:
  virtual ~StatusReporter() = default;

  // Status box := "Status:\r\n" + text.
  void set_status(const std::string& text) { show_status("Status:\r\n" + text); }
  // Status box := text alone (the run sequence's "Execution Complete.").
  void set_status_bare(const std::string& text) { show_status(text); }
  // Appends text to the verbose log with no separator; callers end their own lines.
  virtual void append_verbose(const std::string& text) = 0;
  virtual void step_progress() = 0;
  virtual void reset_progress() = 0;
  // Makes the verbose log visible; there is no way back.
  virtual void show_verbose() = 0;

  // Sets the stop flag first, then appends the message to the verbose log.
  virtual void report_failure(const std::string& text);
  // A numerical dead end that ended the run; by default reported like any failure.
  virtual void report_numeric_fatal(const NumericFatal& fatal);

  bool stop_requested() const { return stop_flag_.load(); }
  // The Abort button: status "Terminating Program...", then the stop flag.
  void request_stop();
  void clear_stop() { stop_flag_.store(false); }
  // Sets the stop flag alone, for a failure that cannot even be put into words (no memory).
  void raise_stop_flag() noexcept { stop_flag_.store(true); }

 protected:
  // Replaces the whole status text.
  virtual void show_status(const std::string& full_text) = 0;

 private:
  std::atomic<bool> stop_flag_{false};
};
