#pragma once

#include <cstdio>

// Writer of the per-iteration trace of ORLO's parameters: a row holds the iteration, the five
// parameters and the objective. The "\r\n" row ends (plain "\n" after the last row) and the
// header's rho_del column, which no row fills, stay as they are for the readers of older files.
// A null stream writes nothing.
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
