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

double RunProgress::orlo_fraction(const ProgressReport& report) {
  if (report.done <= 1 || first_orlo_change_ <= 0.0) first_orlo_change_ = report.change;
  double converging = 0.0;
  if (report.threshold > 0.0 && report.change <= report.threshold) {
    converging = 1.0;
  } else if (report.threshold > 0.0 && first_orlo_change_ > report.threshold &&
             report.change > 0.0) {
    converging = std::log(first_orlo_change_ / report.change) /
                 std::log(first_orlo_change_ / report.threshold);
  }
  converging = std::clamp(converging, 0.0, 1.0);
  if (report.minimum_iterations > 0) {
    converging = std::min(converging, double(report.done) / report.minimum_iterations);
  }
  const double capped = report.total > 0 ? double(report.done) / report.total : 0.0;
  return std::max(converging, capped);
}

void RunProgress::update(const ProgressReport& report, double elapsed_seconds) {
  const bool new_engine = !last_ || last_->engine != report.engine;
  double part = 0.0;
  if (report.engine == ProgressReport::Engine::kOrlo) {
    part = orlo_fraction(report);
  } else if (report.total > 0) {
    part = double(report.done) / report.total;
  }
  part = std::min(part, report.done >= report.total ? 1.0 : kUnfinishedCap);
  if (new_engine) {
    // ORLO starts with the run; DUK's count starts at its first report.
    engine_start_seconds_ = report.engine == ProgressReport::Engine::kOrlo ? 0.0 : elapsed_seconds;
    engine_start_fraction_ = report.engine == ProgressReport::Engine::kOrlo ? 0.0 : part;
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
  fraction_ = std::max(fraction_, offset + share * engine_fraction_);
}

std::optional<double> RunProgress::engine_fraction() const {
  if (!last_) return std::nullopt;
  return engine_fraction_;
}

std::optional<double> RunProgress::seconds_left(double elapsed_seconds) const {
  if (!last_) return std::nullopt;
  const double progress = engine_fraction_ - engine_start_fraction_;
  const double spent = elapsed_seconds - engine_start_seconds_;
  if (progress < kEstimateFloor || spent <= 0.0) return std::nullopt;
  if (last_->engine == ProgressReport::Engine::kOrlo && last_->done < 2) return std::nullopt;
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
  const long total = std::lround(std::max(seconds, 0.0));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}
