#include "model/gene_mean_nll.h"

#include <cassert>
#include <cmath>

#include "model/error_model_nll.h"
#include "model/gene_covariance.h"
#include "numeric/numeric_fatal.h"

// As in the error-model likelihood, every expression keeps the order of its operations as
// written (note sigma_eps_x_sq * m1 * m1 here against mx * sigma_eps_x_sq * mx there), and a
// square such as ry^2 is formed as (ry * ry). The replicates are raw measured values; residuals
// are taken in double from the single-precision value.

namespace {

// The covariance matrix from its three entries; ends the run when it is not positive definite,
// since the per-gene fit cannot go on from such a point.
GeneCovariance checked_covariance(double var_x, double cov_xy, double var_y) {
  GeneCovariance c;
  c.var_x = var_x;
  c.cov_xy = cov_xy;
  c.var_y = var_y;
  c.det = var_x * var_y - cov_xy * cov_xy;
  if (!(c.det > 0)) {  // zero, negative or NaN
    throw NumericFatal::single_line(kDeterminantNotPositiveMessage);
  }
  c.inv_xx = c.var_y / c.det;
  c.inv_xy = -c.cov_xy / c.det;
  c.inv_yy = c.var_x / c.det;
  return c;
}

// Negative log-likelihood of gene g's replicates around (m1, m2) under the covariance c.
double replicate_nll(const GeneCovariance& c, const ExpressionData& data, int g, double m1,
                     double m2) {
  const int n = data.replicate_count[g];
  const double log_det_total = n * std::log(c.det);
  const float* x_values = data.x_values(g);
  const float* y_values = data.y_values(g);
  double sum_quadratic = 0.0;
  for (int j = 0; j < n; ++j) {
    const double rx = x_values[j] - m1;
    const double ry = y_values[j] - m2;
    sum_quadratic += rx * c.inv_xx * rx + ry * c.inv_yy * ry + 2 * c.inv_xy * rx * ry;
  }
  return n * std::log(kTwoPi) + 0.5 * log_det_total + 0.5 * sum_quadratic;
}

// Gradient components this close above zero that would push the mean below zero are dropped,
// so that frprmn leaves a mean sitting at the boundary where it is.
constexpr double kClampBand = 1e-8;

double clamped(double mean, double component) {
  if ((0 <= mean && mean <= kClampBand && component > 0) ||
      (-kClampBand <= mean && mean <= 0 && component < 0)) {
    return 0.0;
  }
  return component;
}

}  // namespace

double gene_mean_nll(FitWorkspace& ws, double* m) {
  assert(ws.data != nullptr);
  ModelScratch& s = ws.scratch;
  load_error_parameters(s, ws.model.data());

  // Means are confined to non-negative values; the caller sees the values used.
  m[1] = std::fabs(m[1]);
  m[2] = std::fabs(m[2]);
  const double m1 = m[1];
  const double m2 = m[2];

  const GeneCovariance c =
      checked_covariance(s.sigma_eps_x_sq * m1 * m1 + s.sigma_del_x_sq,
                         s.sigma_del_x * s.sigma_del_y * s.rho_del +
                             s.sigma_eps_x * s.sigma_eps_y * s.rho_eps * m1 * m2,
                         s.sigma_eps_y_sq * m2 * m2 + s.sigma_del_y_sq);
  store_covariance(s, c);
  return replicate_nll(c, *ws.data, ws.current_gene, m1, m2);
}

void gene_mean_gradient(FitWorkspace& ws, double* m, double* grad) {
  assert(ws.data != nullptr);
  ModelScratch& s = ws.scratch;
  load_error_parameters(s, ws.model.data());
  const ModelScratch p = s;
  const ExpressionData& data = *ws.data;
  const int g = ws.current_gene;
  const int n = data.replicate_count[g];

  // Chain rule through the absolute value: the sign is taken before the means are made
  // non-negative.
  const double sign_1 = m[1] < 0 ? -1.0 : 1.0;
  const double sign_2 = m[2] < 0 ? -1.0 : 1.0;
  m[1] = std::fabs(m[1]);
  m[2] = std::fabs(m[2]);
  const double m1 = m[1];
  const double m2 = m[2];

  // Covariance matrix; no determinant check here, a zero determinant gives inf or NaN.
  GeneCovariance c;
  c.var_x = p.sigma_eps_x_sq * m1 * m1 + p.sigma_del_x_sq;
  c.cov_xy = p.sigma_del_x * p.sigma_del_y * p.rho_del +
             p.sigma_eps_x * p.sigma_eps_y * p.rho_eps * m1 * m2;
  c.var_y = p.sigma_eps_y_sq * m2 * m2 + p.sigma_del_y_sq;
  c.det = c.var_x * c.var_y - c.cov_xy * c.cov_xy;
  const double var_x = c.var_x, var_y = c.var_y, cov_xy = c.cov_xy, det = c.det;

  // Derivatives of det with respect to m1 and m2.
  const double dd_1 = 2 * p.sigma_eps_x_sq * m1 * var_y -
                      2 * cov_xy * p.sigma_eps_x * p.sigma_eps_y * p.rho_eps * m2;
  const double dd_2 = 2 * p.sigma_eps_y_sq * m2 * var_x -
                      2 * cov_xy * p.sigma_eps_x * p.sigma_eps_y * p.rho_eps * m1;

  c.inv_xx = var_y / det;
  c.inv_xy = -cov_xy / det;
  c.inv_yy = var_x / det;
  store_covariance(s, c);
  const double inv_xx = c.inv_xx, inv_xy = c.inv_xy, inv_yy = c.inv_yy;

  // Log-determinant term, then per replicate the variance terms and the residual terms.
  double grad_1 = n * dd_1 / det / 2;
  double grad_2 = n * dd_2 / det / 2;
  const float* x_values = data.x_values(g);
  const float* y_values = data.y_values(g);
  for (int j = 0; j < n; ++j) {
    const double rx = x_values[j] - m1;
    const double ry = y_values[j] - m2;
    const double q = rx * inv_xx * rx + ry * inv_yy * ry + 2 * inv_xy * rx * ry;
    grad_1 += ((2 * (ry * ry) * p.sigma_eps_x_sq * m1 - dd_1 * q) -
               2 * rx * ry * p.sigma_eps_x * p.sigma_eps_y * p.rho_eps * m2) /
              det / 2;
    grad_2 += ((2 * (rx * rx) * p.sigma_eps_y_sq * m2 - dd_2 * q) -
               2 * rx * ry * p.sigma_eps_x * p.sigma_eps_y * p.rho_eps * m1) /
              det / 2;
    grad_1 -= inv_xy * ry + inv_xx * rx;
    grad_2 -= inv_xy * rx + inv_yy * ry;
  }

  grad[1] = clamped(m1, sign_1 * grad_1);
  grad[2] = clamped(m2, sign_2 * grad_2);
}

double common_mean_nll(FitWorkspace& ws, double t) {
  assert(ws.data != nullptr);
  ModelScratch& s = ws.scratch;
  load_error_parameters(s, ws.model.data());

  const double mean = std::fabs(t);
  // rho_eps takes part in full; only the additive term vanishes with rho_del = 0.
  const GeneCovariance c =
      checked_covariance(s.sigma_eps_x_sq * mean * mean + s.sigma_del_x_sq,
                         s.sigma_eps_x * s.sigma_eps_y * s.rho_eps * mean * mean +
                             s.sigma_del_x * s.sigma_del_y * s.rho_del,
                         s.sigma_eps_y_sq * mean * mean + s.sigma_del_y_sq);
  store_covariance(s, c);
  return replicate_nll(c, *ws.data, ws.current_gene, mean, mean);
}
