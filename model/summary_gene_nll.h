#pragma once

#include <cmath>

#include "model/error_model_nll.h"
#include "model/gene_summary.h"

// The error parameters as the Newton fit moves them: the additive errors enter as variances,
// var_del = sigma_del^2 >= 0, so that the boundary sigma_del = 0 is a plain bound with a
// gradient that says whether the fit wants to leave it (in sigma_del the gradient there is
// always zero).
enum NewtonParameter : int {
  kNewtonSigmaEpsX = 0,
  kNewtonSigmaEpsY = 1,
  kNewtonRhoEps = 2,
  kNewtonVarDelX = 3,
  kNewtonVarDelY = 4,
};
inline constexpr int kNewtonParameterCount = 5;

// Negative log-likelihood of one gene's replicates at the means (mu_x, mu_y) under the error
// parameters (sigma_eps_x, sigma_eps_y, rho_eps, var_del_x, var_del_y), rho_del = 0: the same
// likelihood as gene_mean_nll, constant log(kTwoPi) per pair included, computed from the gene's
// summary. T is double or a HyperJet over any subset of the seven quantities. A covariance that
// is not positive definite gives a NaN or infinite value (the callers treat it as infeasible);
// means are taken as given (the callers keep them >= 0).
template <class T>
T summary_gene_nll(const T& sigma_eps_x, const T& sigma_eps_y, const T& rho_eps, const T& var_del_x,
                   const T& var_del_y, const T& mu_x, const T& mu_y, const GeneSummary& s) {
  using std::log;
  const T eps_x = sigma_eps_x * mu_x;  // multiplicative standard deviations at the means
  const T eps_y = sigma_eps_y * mu_y;
  const T var_x = eps_x * eps_x + var_del_x;
  const T var_y = eps_y * eps_y + var_del_y;
  const T cov_xy = rho_eps * eps_x * eps_y;
  const T det = var_x * var_y - cov_xy * cov_xy;
  const T off_x = s.mean_x - mu_x;
  const T off_y = s.mean_y - mu_y;
  const T sq_x = s.sum_xx + s.n * (off_x * off_x);
  const T sq_y = s.sum_yy + s.n * (off_y * off_y);
  const T cross = s.sum_xy + s.n * (off_x * off_y);
  const T quadratic = (var_y * sq_x + var_x * sq_y - 2.0 * (cov_xy * cross)) / det;
  return (s.n * std::log(kTwoPi)) + (0.5 * s.n) * log(det) + 0.5 * quadratic;
}
