#include "run/console_reporter.h"

#include <unistd.h>

#include <algorithm>

#include "estimator/engine_defaults.h"
#include "numeric/numeric_fatal.h"

namespace {

// The range of the progress position; ORLO steps it once per master iteration.
constexpr int kProgressRange = kMaxMasterIterations;
constexpr int kBarWidth = 20;
// A live line wider than the terminal would wrap, and "\r" would then redraw only its last
// part; 79 columns fit every terminal.
constexpr std::size_t kLiveLineLimit = 79;

bool is_terminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string console_status_line(const std::string& full_text) {
  std::string_view text = full_text;
  if (text.starts_with(kStatusPrefix)) text.remove_prefix(std::string_view(kStatusPrefix).size());
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);

  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!is_line_end(text[i])) {
      line += text[i];
      continue;
    }
    // One blank for a run of line ends, and none beside a blank that is already there.
    while (i + 1 < text.size() && is_line_end(text[i + 1])) ++i;
    const bool blank_follows = i + 1 < text.size() && text[i + 1] == ' ';
    if (!line.empty() && line.back() != ' ' && !blank_follows) line += ' ';
  }
  return line;
}

std::string console_log_text(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    shown += text[i];
  }
  return shown;
}

std::string progress_bar_text(int position) {
  const int clamped = std::clamp(position, 0, kProgressRange);
  const int marks = clamped * kBarWidth / kProgressRange;
  return "[" + std::string(marks, '#') + std::string(kBarWidth - marks, '.') + "] " +
         std::to_string(clamped) + "/" + std::to_string(kProgressRange);
}

ConsoleReporter::ConsoleReporter(ConsoleReporterOptions options) : options_(options) {
  using Bar = ConsoleReporterOptions::ProgressBar;
  bar_enabled_ = !options_.quiet &&
                 (options_.progress_bar == Bar::always ||
                  (options_.progress_bar == Bar::when_terminal && is_terminal(options_.stream)));
}

ConsoleReporter::~ConsoleReporter() {
  std::lock_guard lock(mutex_);
  ensure_line_start();
}

void ConsoleReporter::show_status(const std::string& full_text) {
  std::lock_guard lock(mutex_);
  status_line_ = console_status_line(full_text);
  if (options_.quiet) return;
  // With a bar, the status that follows a step (ORLO's "ORLO Iteration number J...") takes its
  // place in the bar line. Every other status is a line of its own, so that an engine's own
  // output on standard output, which this reporter cannot see, never lands inside a live line.
  if (bar_enabled() && last_event_was_step_ && live_line_width_ > 0) {
    last_event_was_step_ = false;
    draw_live_line();
    last_output_is_status_ = true;
    return;
  }
  ensure_line_start();
  if (status_line_.empty()) return;
  write(status_line_ + "\n");
  last_output_is_status_ = true;
}

void ConsoleReporter::append_verbose(const std::string& text) {
  std::lock_guard lock(mutex_);
  verbose_log_ += text;
  if (log_echo_ == LogEcho::record_only) return;
  if (text.empty()) return;
  // The engines send some texts to the status and to the log ("Found 12 genes\r\n"); a line
  // shown just before as status is not printed again, only kept.
  const bool repeats_status = last_output_is_status_ && log_echo_ == LogEcho::normal &&
                              (text.ends_with('\n') || text.ends_with('\r')) &&
                              console_status_line(text) == status_line_;
  last_output_is_status_ = false;
  if (repeats_status) {
    ensure_line_start();
    return;
  }

  // Log text takes the place of a live line, which comes back under it.
  const bool was_live = live_line_width_ > 0;
  clear_live_line();
  write(console_log_text(text));
  if (log_echo_ == LogEcho::failure) ensure_line_start();
  if (was_live) draw_live_line();
}

void ConsoleReporter::step_progress() {
  std::lock_guard lock(mutex_);
  ++progress_;
  if (!bar_enabled()) return;
  draw_live_line();
  last_event_was_step_ = true;
  last_output_is_status_ = false;
}

void ConsoleReporter::reset_progress() {
  std::lock_guard lock(mutex_);
  progress_ = 0;
  last_event_was_step_ = false;
  // The bar line stays on screen as the record of where the progress ended.
  if (live_line_width_ > 0) ensure_line_start();
}

void ConsoleReporter::report_failure(const std::string& text) {
  {
    std::lock_guard lock(mutex_);
    failure_reported_ = true;
    log_echo_ = LogEcho::failure;
  }
  // The base sets the stop flag and then calls append_verbose, which takes the lock itself.
  StatusReporter::report_failure(text);
  std::lock_guard lock(mutex_);
  log_echo_ = LogEcho::normal;
}

void ConsoleReporter::report_numeric_fatal(const NumericFatal& fatal) {
  {
    std::lock_guard lock(mutex_);
    failure_reported_ = true;
    numeric_fatal_seen_ = true;
    last_output_is_status_ = false;
    if (options_.fatal_stream == options_.stream) {
      clear_live_line();
      ensure_line_start();
    }
    std::fputs(fatal.console_text().c_str(), options_.fatal_stream);
    std::fflush(options_.fatal_stream);
    log_echo_ = LogEcho::record_only;
  }
  StatusReporter::report_failure(fatal.window_text());
  std::lock_guard lock(mutex_);
  log_echo_ = LogEcho::normal;
}

bool ConsoleReporter::failure_reported() const {
  std::lock_guard lock(mutex_);
  return failure_reported_;
}

bool ConsoleReporter::numeric_fatal_seen() const {
  std::lock_guard lock(mutex_);
  return numeric_fatal_seen_;
}

std::string ConsoleReporter::verbose_log() const {
  std::lock_guard lock(mutex_);
  return verbose_log_;
}

int ConsoleReporter::progress() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

void ConsoleReporter::write(const std::string& text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), options_.stream);
  std::fflush(options_.stream);
  at_line_start_ = text.back() == '\n';
}

// Wipes the live line with blanks and leaves the cursor at its start, so log text can take
// its place.
void ConsoleReporter::clear_live_line() {
  if (live_line_width_ == 0) return;
  write("\r" + std::string(live_line_width_, ' ') + "\r");
  live_line_width_ = 0;
  at_line_start_ = true;
}

void ConsoleReporter::draw_live_line() {
  std::string line = progress_ > 0 ? progress_bar_text(progress_) : std::string();
  if (!line.empty() && !status_line_.empty()) line += ' ';
  line += status_line_;
  if (line.size() > kLiveLineLimit) line.resize(kLiveLineLimit);
  if (line.empty()) {
    clear_live_line();
    return;
  }

  // Log text without a line end stays where it is; the live line goes under it.
  if (live_line_width_ == 0 && !at_line_start_) write("\n");
  // Blanks over whatever a longer previous line left behind.
  const std::size_t padding = live_line_width_ > line.size() ? live_line_width_ - line.size() : 0;
  write("\r" + line + std::string(padding, ' '));
  live_line_width_ = line.size();
}

// Ends the live line or a partial log line, so that what follows starts a line of its own.
void ConsoleReporter::ensure_line_start() {
  if (at_line_start_) return;
  write("\n");
  live_line_width_ = 0;
}
