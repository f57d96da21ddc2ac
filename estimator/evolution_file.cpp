/*
 * Prints the trace through stdio, each row in two calls, begin_row and then a row end, on a stream
 * it never closes.
 */
#include "estimator/evolution_file.h"

void EvolutionFile::write_header() {
  if (!stream_) return;
  std::fputs(
      "iter  sigma_eps_x sigma_eps_y rho_eps sigma_del_x sigma_del_y  rho_del      objective "
      "function\n",
      stream_);
  std::fflush(stream_);
}

void EvolutionFile::begin_row(int row, const double* beta) {
  if (!stream_) return;
  std::fprintf(stream_, "%4d ", row);
  // Entry 0 is skipped, so beta needs six entries.
  for (int k = 1; k <= 5; ++k) {
    std::fprintf(stream_, " %9.4f ", beta[k]);
    std::fflush(stream_);
  }
}

void EvolutionFile::end_row(double objective) {
  if (!stream_) return;
  // Not flushed here, so the row end may stay buffered until the next begin_row.
  std::fprintf(stream_, "%18.3f\r\n", objective);
}

void EvolutionFile::end_last_row(double objective) {
  if (!stream_) return;
  std::fprintf(stream_, "%18.3f\n", objective);
}
