#pragma once

#include <vector>

#include "model/fit_workspace.h"
#include "model/gene_summary.h"
#include "model/summary_gene_nll.h"
#include "numeric/function_ref.h"

// Runs body(i) once for every i in [0, count), possibly on several threads at once. The bodies
// the fit hands over write only their own slots, so any order gives the same result.
using ParallelLoop = FunctionRef<void(int count, FunctionRef<void(int i)> body)>;
void run_in_order(int count, FunctionRef<void(int i)> body);

// The Newton method of ORLO: maximises the same likelihood as the alternating loop (every gene's
// two means and the five error parameters; means >= 0, deviations >= 0, |rho_eps| < 1,
// rho_del = 0) by Newton's method on the profile likelihood
//     P(u) = sum over genes of min over (mu_x, mu_y) >= 0 of summary_gene_nll(u, mu_x, mu_y),
// u = (sigma_eps_x, sigma_eps_y, rho_eps, var_del_x, var_del_y) (NewtonParameter order).
//
// - The inner minima are fit_gene_means, started from the current means moved by their
//   first-order response to the parameters' change; the genes are independent and run through
//   the ParallelLoop.
// - The gradient of P is the partial gradient at the fitted means (the envelope theorem); its
//   exact Hessian is the parameters' block of the full Hessian less, per gene, the Schur
//   complement term H_um H_mm^-1 H_mu over the gene's free means. Both come from second-order
//   forward differentiation of the same per-gene expression.
// - Bounds: sigma_eps_x, sigma_eps_y, var_del_x, var_del_y >= 0 and |rho_eps| <= kRhoBound.
//   A parameter at its bound whose gradient points outward is held (active set); the free ones
//   take the Newton step (the Hessian damped towards its scaled diagonal when it is not positive
//   definite), and a backtracking search along the projected path keeps every step a descent.
//   The boundary var_del = 0, where real data put the maximum, is thus reached and held exactly.
// - Sums over genes are formed per block of kGenesPerBlock genes, and the blocks' sums in block
//   order, so the result does not depend on the number of threads.
//
// - A gene's likelihood can have a second, higher minimum in its means. The start, and every
//   point where the fit would end, also fit each gene from its averages (clipped at 0) and keep
//   the lower minimum; if that lowers P the fit goes on from there.
//
// iterate() makes one outer iteration. It returns false, leaving the point as it is, when the
// fit has converged: the Newton decrement (the predicted remaining decrease of P, doubled) of an
// undamped step is at most kNewtonRelativeTolerance * |P|, or no step along the projected path
// lowers P any more (P is then at its rounding floor), and refitting the means from the
// averages does not lower P. A refit that does lower P counts as an iteration of its own.
class NewtonFit {
 public:
  // `start` holds the starting parameters in model-file form (one-based, sigma_del entries);
  // the signs are normalised (negative sigma_eps flips rho_eps, as the sign rule does). The
  // starting means are clipped at 0. Fits every gene's means at the start.
  NewtonFit(const std::vector<GeneSummary>& genes, const ErrorModel& start,
            const std::vector<float>& mu_x, const std::vector<float>& mu_y, ParallelLoop loop);

  bool iterate();

  double objective() const { return objective_; }  // P at the current point
  int iterations() const { return iterations_; }   // steps taken
  const double* parameters() const { return u_; }  // NewtonParameter order
  ErrorModel model() const;                        // model-file form, one-based
  const std::vector<double>& mu_x() const { return mu_x_; }
  const std::vector<double>& mu_y() const { return mu_y_; }
  // The gradient of P at the current point (NewtonParameter order).
  const double* gradient() const { return gradient_; }

  // The profile P at u with its inner minima warm-started from the current means; the means it
  // finds are left in the trial arrays. +inf when some gene has no feasible point.
  double profile(const double* u);

 private:
  double profile(const double* u, bool also_from_averages);
  bool restarted_means_lower();
  // Takes the means of the last profile (in the trial arrays) and its value as the current
  // point: one more iteration, with the derivatives there.
  void accept_trial_means(double value);
  void compute_derivatives();

  const std::vector<GeneSummary>& genes_;
  ParallelLoop loop_;
  int block_count_;
  double u_[kNewtonParameterCount];
  std::vector<double> mu_x_, mu_y_, trial_mu_x_, trial_mu_y_;
  std::vector<double> block_sums_;  // per block: scratch for the ordered sums
  // Per gene, d(mu_x)/du then d(mu_y)/du at the current point (single precision: only a start).
  std::vector<float> mean_response_;
  double objective_ = 0;
  double gradient_[kNewtonParameterCount] = {};
  double hessian_[kNewtonParameterCount][kNewtonParameterCount] = {};
  int iterations_ = 0;
};

inline constexpr int kGenesPerBlock = 256;
// The largest |rho_eps| that the model file's five decimals still write below 1 (a model of
// |rho_eps| = 1 would be refused when read back).
inline constexpr double kRhoBound = 0.99999;
inline constexpr double kNewtonRelativeTolerance = 1e-12;
inline constexpr int kMaxNewtonIterations = 100;
