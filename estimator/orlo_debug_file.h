#pragma once

#include <cstdio>

// The ORLO trace: every phase of every master iteration. The three optimization blocks end
// their lines differently ("\n", "\r\n", none); the layout is kept byte for byte because the
// trace is compared with traces of earlier runs. A null stream writes nothing.
class OrloDebugFile {
 public:
  explicit OrloDebugFile(std::FILE* stream = nullptr) : stream_(stream) {}

  bool enabled() const { return stream_ != nullptr; }
  void write_title();
  void begin_master_iteration(int master_iteration);
  void tolerances(float linmin_tol, double ftol);
  void starting_objective(int master_iteration, double objective);
  void begin_epsilon(int cycle);
  void end_epsilon(int iterations, const double* beta, double objective);
  void begin_delta(int cycle);
  void end_delta(int iterations, const double* beta, double objective);
  void begin_epsilon_delta();
  void end_epsilon_delta(int iterations, const double* beta, double objective);
  void begin_mu_optimization();
  void begin_gene(int data_line);
  void beta_after_iteration(int master_iteration, const double* beta);
  // The Newton method's trace: one line per outer iteration, its number, the one-based beta
  // (model-file form) and the objective at its start.
  void newton_iteration(int iteration, const double* beta, double objective);

 private:
  void solution_vector(const double* beta);
  std::FILE* stream_;
};
