#pragma once

#include <atomic>
#include <mutex>
#include <string>

class NumericFatal;

// What set_status puts before every stage message.
inline constexpr const char* kStatusPrefix = "Status:\r\n";

// Finer progress than the one step per ORLO iteration, for front ends that show how far a run
// has come. The engines report it at their natural points; ignoring it changes nothing.
struct ProgressReport {
  enum class Engine { kOrlo, kDuk };
  Engine engine = Engine::kOrlo;
  int done = 0;   // ORLO: master iterations finished; DUK: genes scored
  int total = 0;  // ORLO: the iteration cap; DUK: the number of genes
  // ORLO only: the largest change of the last iteration, and the change below which the
  // estimation counts as converged (once it has run its minimum of iterations).
  double change = 0.0;
  double threshold = 0.0;
  int minimum_iterations = 0;
};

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
  void set_status(const std::string& text) { show_status(kStatusPrefix + text); }
  // Status box := text alone (the run sequence's closing word).
  void set_status_bare(const std::string& text) { show_status(text); }
  // Appends text to the verbose log with no separator; callers end their own lines.
  virtual void append_verbose(const std::string& text) = 0;
  virtual void step_progress() = 0;
  virtual void reset_progress() = 0;
  // Makes the verbose log visible; there is no way back.
  virtual void show_verbose() = 0;
  // Finer progress (see ProgressReport); it may come once per gene and from any thread of an
  // engine, so implementations keep it cheap and thread-safe.
  virtual void report_progress(const ProgressReport& report) { (void)report; }

  // Sets the stop flag first, then appends the message to the verbose log.
  virtual void report_failure(const std::string& text);
  // A numerical dead end that ended the run; by default reported like any failure.
  virtual void report_numeric_fatal(const NumericFatal& fatal);

  bool stop_requested() const { return stop_flag_.load(); }
  // The Abort button: status "Terminating Program...", then the stop flag.
  void request_stop();
  // Clears the stop flag and what stopped the run.
  void clear_stop();
  // Sets the stop flag alone, for a failure that cannot even be put into words (no memory); it
  // counts as a failure without a message.
  void raise_stop_flag() noexcept {
    unnamed_failure_.store(true);
    stop_flag_.store(true);
  }

  // Why the stop flag was set since the last clear_stop: whichever came first of an Abort
  // (request_stop) and a failure (report_failure), with the failure's text. An Abort that makes
  // ORLO report its early termination stays an Abort.
  enum class StopCause { kNone, kAborted, kFailed };
  struct StopReason {
    StopCause cause = StopCause::kNone;
    std::string failure_text;
  };
  StopReason stop_reason() const;

 protected:
  // Replaces the whole status text.
  virtual void show_status(const std::string& full_text) = 0;

 private:
  void note_stop(StopCause cause, const std::string& failure_text);

  std::atomic<bool> stop_flag_{false};
  std::atomic<bool> unnamed_failure_{false};
  mutable std::mutex reason_mutex_;
  StopReason reason_;
};
