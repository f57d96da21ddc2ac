#pragma once

#include <cstdio>

// The evolution file: one row per state of the fit, the master iteration number, the five
// parameters and the objective. Rows end with "\r\n" except the last, which ends with "\n"; the
// header names a rho_del column that the rows never fill. Both are kept as they are because
// existing readers of these files expect them. Writes are flushed value by value so that the
// file shows a run's progress while it goes on. A null stream writes nothing.
class EvolutionFile {
 public:
  explicit EvolutionFile(std::FILE* stream = nullptr) : stream_(stream) {}

  bool enabled() const { return stream_ != nullptr; }
  void write_header();
  // "%4d " and the five entries of the one-based beta, each " %9.4f ".
  void begin_row(int row, const double* beta);
  // Ends the row begun last: "%18.3f\r\n".
  void end_row(double objective);
  // Ends the last row: "%18.3f\n".
  void end_last_row(double objective);

 private:
  std::FILE* stream_;
};
