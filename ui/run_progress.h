#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/status_reporter.h"

// What the progress bar says about a run, from the engines' progress reports and the time since
// the run started.
//
// ORLO's part moves by iteration against its convergence. Its largest change per iteration falls
// fast at first and then by a steady factor per iteration, so the iterations still needed are
// read from the pace of the later half of the run so far: the fall of the smallest change seen,
// from iteration max(minimum, J/2) to the latest J, carried on down to the threshold. The part is
// J / (J + iterations still needed), held back by the minimum number of iterations and never
// behind the share of the 250-iteration cap used up. DUK's part moves by genes. When both engines
// run, ORLO fills the first kOrloShare of the bar (DUK took a few per cent of the time of whole
// runs on the swirl and simulated experiments).
//
// Plain values, no clock: the caller passes the seconds since the run started.
class RunProgress {
 public:
  static constexpr double kOrloShare = 0.95;
  // The pace of ORLO's convergence is read from this iteration on; earlier, only the cap counts.
  static constexpr int kFirstPacedIteration = 12;

  RunProgress(bool runs_orlo, bool runs_duk);

  void update(const ProgressReport& report, double elapsed_seconds);

  // How much of the whole run is done, 0 to 1; it never goes back during a run.
  double fraction() const { return fraction_; }
  // The part of the current engine that is done, 0 to 1; nullopt before the first report.
  std::optional<double> engine_fraction() const;
  // Seconds left in the current engine, once enough of it has run to tell.
  std::optional<double> seconds_left(double elapsed_seconds) const;
  // The bar's text, for example "ORLO iteration 12, about 1:10 left - 0:34 elapsed"; the
  // time left is that of the current engine.
  std::string text(double elapsed_seconds) const;

 private:
  double orlo_fraction(const ProgressReport& report, double elapsed_seconds);

  bool runs_orlo_;
  bool runs_duk_;
  std::optional<ProgressReport> last_;
  double fraction_ = 0.0;
  double engine_fraction_ = 0.0;
  // ORLO, per iteration from the first: the smallest change so far and when it was reported.
  std::vector<double> smallest_change_;
  std::vector<double> report_seconds_;
  std::optional<double> orlo_seconds_left_;
  // When DUK's count started, and how far it was then.
  double engine_start_seconds_ = 0.0;
  double engine_start_fraction_ = 0.0;
};

// "m:ss", or "h:mm:ss" from an hour on.
std::string clock_text(double seconds);
