/*
 * Turns the progress reports of ORLO and DUK into one overall fraction, an estimate of the time
 * left and a line of text. update takes the reports in the order they arrive and stores what the
 * other methods read. ORLO's part is judged by how fast its change falls towards the threshold,
 * DUK's by the genes done.
 */
#include "ui/run_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A part of an engine that is not finished is shown as at most this much done.
constexpr double kUnfinishedCap = 0.99;
// An estimate of the time left needs this much of the engine behind it.
constexpr double kEstimateFloor = 0.03;

}  // namespace

RunProgress::RunProgress(bool runs_orlo, bool runs_duk)
    : runs_orlo_(runs_orlo), runs_duk_(runs_duk) {}

double RunProgress::orlo_fraction(const ProgressReport& report, double elapsed_seconds) {
  const int J = report.done;
  // A first iteration starts a new history.
  if (J <= 1) {
    smallest_change_.clear();
    report_seconds_.clear();
  }
  // The running minimum is kept, so a change that rises for a while does not undo progress.
  const double smallest =
      smallest_change_.empty() ? report.change : std::min(smallest_change_.back(), report.change);
  smallest_change_.push_back(smallest);
  report_seconds_.push_back(elapsed_seconds);
  orlo_seconds_left_.reset();

  const int count = static_cast<int>(smallest_change_.size());
  const int reference = std::max(report.minimum_iterations, count / 2);
  double converging = 0.0;
  if (report.threshold > 0.0 && smallest <= report.threshold) {
    converging = 1.0;
  } else if (report.threshold > 0.0 && count >= kFirstPacedIteration && reference < count &&
             smallest > 0.0 && smallest_change_[reference - 1] > smallest) {
    // The fall per iteration of the later half, carried on down to the threshold.
    const double fall_per_iteration =
        std::log(smallest_change_[reference - 1] / smallest) / (count - reference);
    // Suppose 40 reports, and a smallest change that fell from 0.1 at the 20th to 0.001 now:
    // ln(100) / 20 is 0.23 per iteration. A threshold of 0.0001 then needs ln(10) / 0.23 = 10
    // more, and the fraction is 40 / 50 = 0.8.
    const double needed = std::min(std::log(smallest / report.threshold) / fall_per_iteration,
                                   double(report.total - J));
    converging = J / (J + needed);
    const double seconds_per_iteration =
        (elapsed_seconds - report_seconds_[reference - 1]) / (count - reference);
    orlo_seconds_left_ = needed * seconds_per_iteration;
  }
  if (report.minimum_iterations > 0) {
    // Even below the threshold, 5 iterations of a minimum of 10 count as half at most.
    converging = std::min(converging, double(J) / report.minimum_iterations);
  }
  const double capped = report.total > 0 ? double(J) / report.total : 0.0;
  return std::max(converging, capped);
}

void RunProgress::update(const ProgressReport& report, double elapsed_seconds) {
  const bool new_engine = !last_ || last_->engine != report.engine;
  double part = 0.0;
  if (report.engine == ProgressReport::Engine::kOrlo) {
    part = orlo_fraction(report, elapsed_seconds);
  } else if (report.total > 0) {
    part = double(report.done) / report.total;
  }
  // An ORLO that converges before its last allowed iteration therefore stays at 0.99.
  part = std::min(part, report.done >= report.total ? 1.0 : kUnfinishedCap);
  if (new_engine) {
    // The first report is the zero point for DUK's pace in seconds_left.
    engine_start_seconds_ = elapsed_seconds;
    engine_start_fraction_ = part;
    engine_fraction_ = 0.0;
  }
  engine_fraction_ = std::max(engine_fraction_, part);
  last_ = report;

  double offset = 0.0;
  double share = 1.0;
  if (runs_orlo_ && runs_duk_) {
    const bool orlo = report.engine == ProgressReport::Engine::kOrlo;
    offset = orlo ? 0.0 : kOrloShare;
    share = orlo ? kOrloShare : 1.0 - kOrloShare;
  }
  // The maximum keeps the overall fraction from going back.
  fraction_ = std::max(fraction_, offset + share * engine_fraction_);
}

std::optional<double> RunProgress::engine_fraction() const {
  if (!last_) return std::nullopt;
  return engine_fraction_;
}

std::optional<double> RunProgress::seconds_left(double elapsed_seconds) const {
  if (!last_) return std::nullopt;
  if (last_->engine == ProgressReport::Engine::kOrlo) {
    // Counted down between ORLO's reports.
    if (!orlo_seconds_left_) return std::nullopt;
    // The estimate dates from the last report, so the time since then is taken off, down to zero.
    return std::max(0.0, *orlo_seconds_left_ - (elapsed_seconds - report_seconds_.back()));
  }
  // DUK: at the pace of the genes scored since its first report.
  const double progress = engine_fraction_ - engine_start_fraction_;
  const double spent = elapsed_seconds - engine_start_seconds_;
  if (progress < kEstimateFloor || spent <= 0.0) return std::nullopt;
  // From 0.1 to 0.4 in 30 seconds leaves 30 * 0.6 / 0.3 = 60 seconds.
  return spent * (1.0 - engine_fraction_) / progress;
}

std::string RunProgress::text(double elapsed_seconds) const {
  std::string text;
  if (last_) {
    char what[64];
    if (last_->engine == ProgressReport::Engine::kOrlo) {
      std::snprintf(what, sizeof what, "ORLO iteration %d", last_->done);
    } else {
      std::snprintf(what, sizeof what, "DUK gene %d of %d", last_->done, last_->total);
    }
    text = what;
    if (const std::optional<double> left = seconds_left(elapsed_seconds)) {
      text += ", about " + clock_text(*left) + " left";
    }
    text += " - ";
  }
  return text + clock_text(elapsed_seconds) + " elapsed";
}

std::string clock_text(double seconds) {
  // Rounded before it is split, so 59.6 gives 1:00 and not 0:60; negative times count as zero.
  const long total = std::lround(std::max(seconds, 0.0));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}
