/*
 * Formats the fit's progress as text on a stdio stream, one call per phase event. Each method here
 * returns at once on a null stream, except solution_vector, which leaves that test to its callers.
 * Some messages leave their line open for a later call to finish, so the order of calls shapes the
 * layout. Parameter arrays are one-based: elements 1 to 5 are printed and element 0 is skipped, so
 * beta must hold at least six doubles.
 */
#include "estimator/orlo_debug_file.h"

#include <cmath>

void OrloDebugFile::write_title() {
  if (!stream_) return;
  std::fputs("Verbose output for ORLO\r\n", stream_);
  // Pushes the title out of the stdio buffer at once; the later messages are not flushed here.
  std::fflush(stream_);
}

void OrloDebugFile::begin_master_iteration(int master_iteration) {
  if (!stream_) return;
  std::fprintf(stream_, "\r\n*** Starting master loop iteration %d ***\r\n", master_iteration);
}

void OrloDebugFile::tolerances(float linmin_tol, double ftol) {
  if (!stream_) return;
  // Logged as powers of ten, so a tolerance of 1e-6 prints as -6.000000. The line stays open: the
  // starting objective continues it, and the leading line end of the first epsilon block closes
  // it.
  std::fprintf(stream_, "log10(LINMIN_TOL): %f log10(FTOL): %f",
               std::log10(static_cast<double>(linmin_tol)), std::log10(ftol));
}

void OrloDebugFile::starting_objective(int master_iteration, double objective) {
  if (!stream_) return;
  std::fprintf(stream_, "Objective function at beginning of master it. no. %d is %14f",
               master_iteration, objective);
}

void OrloDebugFile::solution_vector(const double* beta) {
  std::fputs("frprmn solution vector: (", stream_);
  for (int k = 1; k <= 5; ++k) std::fprintf(stream_, "%6.4f,", beta[k]);
  std::fputs(")\r\n", stream_);
}

void OrloDebugFile::begin_epsilon(int cycle) {
  if (!stream_) return;
  std::fprintf(stream_, "\r\n+++Starting epsilon optimization no. %d +++++++\r\n", cycle);
}

void OrloDebugFile::end_epsilon(int iterations, const double* beta, double objective) {
  if (!stream_) return;
  std::fprintf(stream_, "Iterations: %3d", iterations);  // no line end: the vector follows
  solution_vector(beta);
  std::fprintf(stream_, "Objective value for solution %14f\n", objective);
}

void OrloDebugFile::begin_delta(int cycle) {
  if (!stream_) return;
  std::fprintf(stream_, "\n+++Starting delta optimization no. %d +++++++\r\n", cycle);
}

void OrloDebugFile::end_delta(int iterations, const double* beta, double objective) {
  if (!stream_) return;
  std::fprintf(stream_, "Iterations: %3d\r\n", iterations);
  solution_vector(beta);
  std::fprintf(stream_, "Objective value for solution %14f\r\n", objective);
}

void OrloDebugFile::begin_epsilon_delta() {
  if (!stream_) return;
  std::fputs("\r\n+++Starting epsilon+delta optimization++++++\r\n", stream_);
}

void OrloDebugFile::end_epsilon_delta(int iterations, const double* beta, double objective) {
  if (!stream_) return;
  std::fprintf(stream_, "Iterations: %3d\r\n", iterations);
  solution_vector(beta);
  std::fprintf(stream_, "Func. value at solution %14f\r\n", objective);
  std::fputs(" Beta: ", stream_);
  for (int k = 1; k <= 5; ++k) std::fprintf(stream_, "%6.4f,", beta[k]);
  std::fprintf(stream_, " Value of objective function: %14f\r\n", objective);
}

void OrloDebugFile::begin_mu_optimization() {
  if (!stream_) return;
  std::fputs("\r\n+++Starting mu optimization+++\r\n", stream_);
}

void OrloDebugFile::begin_gene(int data_line) {
  if (!stream_) return;
  std::fprintf(stream_, "mu optimization for gene %d begins\r\n", data_line);
}

void OrloDebugFile::beta_after_iteration(int master_iteration, const double* beta) {
  if (!stream_) return;
  // Leaves its line open; the line end that starts the next master iteration's banner closes it.
  std::fprintf(stream_, "Beta after master loop iteration %d", master_iteration);
  for (int k = 1; k <= 5; ++k) std::fprintf(stream_, " %6.4f ", beta[k]);
}

void OrloDebugFile::newton_iteration(int iteration, const double* beta, double objective) {
  if (!stream_) return;
  std::fprintf(stream_, "Newton iteration %d: Beta", iteration);
  // Ten significant digits keep small steps visible: 0.30001234 prints in full here, but as 0.3000
  // with the %6.4f of the other methods.
  for (int k = 1; k <= 5; ++k) std::fprintf(stream_, " %.10g", beta[k]);
  std::fprintf(stream_, " objective %.6f\r\n", objective);
}
