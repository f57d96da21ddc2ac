#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "run/status_reporter.h"

// Where and how a ConsoleReporter prints.
struct ConsoleReporterOptions {
  enum class ProgressBar { when_terminal, always, never };

  // Status lines, the progress bar and the verbose log.
  std::FILE* stream = stderr;
  // The console text of a numerical dead end, printed exactly as it stands.
  std::FILE* fatal_stream = stderr;
  // No status lines and no bar; the verbose log, which carries the failures and the summary
  // lines, is still printed.
  bool quiet = false;
  // when_terminal draws the bar only when `stream` is a terminal, so redirected output stays a
  // plain list of lines.
  ProgressBar progress_bar = ProgressBar::when_terminal;
};

// The reporter of a front end without a window: it prints what a run reports as it happens.
//
// Every status text becomes one line of its own: the "Status:\r\n" that set_status puts in
// front is dropped, surrounding white space and line ends are trimmed, and inner line ends become
// blanks. With a bar (a terminal), each step draws a live line,
// "[####................] 12/250 ORLO Iteration number 11...", redrawn with "\r" over itself;
// the status that follows a step joins that line instead of standing on its own, so ORLO's
// iterations share one line. A reset of the progress leaves the last bar line on screen. The
// verbose log is printed as it grows,
// "\r\n" shown as "\n", and kept exactly as given (verbose_log()); a log line that repeats the
// status line printed just before it is not printed twice.
//
// Threads: one worker writes; request_stop may come from another thread. Every operation takes
// one lock, so lines never interleave.
class ConsoleReporter : public StatusReporter {
 public:
  explicit ConsoleReporter(ConsoleReporterOptions options = {});
  // Ends a live line, so the shell prompt starts on a line of its own.
  ~ConsoleReporter() override;
  ConsoleReporter(const ConsoleReporter&) = delete;
  ConsoleReporter& operator=(const ConsoleReporter&) = delete;

  void append_verbose(const std::string& text) override;
  void step_progress() override;
  void reset_progress() override;
  // Nothing to do: the console shows the log from its first line on.
  void show_verbose() override {}

  // As the base (stop flag, then the log); on the console a message
  // without a line end gets one, so the next output starts on a line of its own. The recorded log
  // keeps the text exactly as given, so consecutive messages run together there as in a window.
  void report_failure(const std::string& text) override;
  // Prints fatal.console_text() to the fatal stream exactly, sets the stop flag and records
  // fatal.window_text() in the log, as a window would show it, without printing it a second time.
  void report_numeric_fatal(const NumericFatal& fatal) override;

  // True once any failure was reported, a numerical dead end included.
  bool failure_reported() const;
  bool numeric_fatal_seen() const;
  std::string verbose_log() const;
  int progress() const;

 protected:
  void show_status(const std::string& full_text) override;

 private:
  // What append_verbose does with the text it is given.
  enum class LogEcho { normal, failure, record_only };

  bool bar_enabled() const { return bar_enabled_; }
  void write(const std::string& text);
  void clear_live_line();
  void draw_live_line();
  void ensure_line_start();

  ConsoleReporterOptions options_;
  bool bar_enabled_ = false;

  mutable std::mutex mutex_;
  std::string status_line_;
  std::string verbose_log_;
  int progress_ = 0;
  bool failure_reported_ = false;
  bool numeric_fatal_seen_ = false;
  LogEcho log_echo_ = LogEcho::normal;
  // Console state: whether the last character printed on `stream` ended a line, and how wide
  // the live line is that a redraw must cover (0 when none is shown).
  bool at_line_start_ = true;
  std::size_t live_line_width_ = 0;
  // Whether the last thing printed was a status line (without a bar), so a log line that
  // repeats it can be left out.
  bool last_output_is_status_ = false;
  // Whether the progress stepped since the last status: the next status then joins the bar line.
  bool last_event_was_step_ = false;
};

// A status text as one console line: "Status:\r\n" dropped, surrounding white space and line
// ends trimmed, inner line ends turned into single blanks.
std::string console_status_line(const std::string& full_text);
// Log text for the console: "\r\n" becomes "\n".
std::string console_log_text(const std::string& text);
// "[#####...............] 62/250": the bar for a position on 0..250, 20 marks wide.
std::string progress_bar_text(int position);
