#pragma once

#include <optional>
#include <string>

#include "run/status_reporter.h"

// What the progress bar says about a run, from the engines' progress reports and the time since
// the run started. ORLO's part moves by iteration towards its convergence: the log of the ratio
// of its first change to the latest, against the log of the ratio of the first change to the
// threshold, held back by its minimum number of iterations and never behind the share of the
// iteration cap that is used up. DUK's part moves by genes. When both engines run, ORLO fills
// the first kOrloShare of the bar and DUK the rest.
//
// Plain values, no clock: the caller passes the seconds since the run started.
class RunProgress {
 public:
  static constexpr double kOrloShare = 0.8;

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
  double orlo_fraction(const ProgressReport& report);

  bool runs_orlo_;
  bool runs_duk_;
  std::optional<ProgressReport> last_;
  double fraction_ = 0.0;
  double engine_fraction_ = 0.0;
  double first_orlo_change_ = 0.0;
  // When the current engine's progress started to count, and how far it was then.
  double engine_start_seconds_ = 0.0;
  double engine_start_fraction_ = 0.0;
};

// "m:ss", or "h:mm:ss" from an hour on.
std::string clock_text(double seconds);
