#include "model/error_model_nll.h"

#include <cassert>
#include <cmath>

// Every expression below keeps the order of its operations as written, and products such as
// mx^2 are formed as (mx * mx): the fitted parameters are compared digit for digit across
// builds, so no term may be regrouped. Per-gene coefficients are the leading factors of the
// per-replicate products, hoisted out of the replicate loop; a left-to-right product computes the
// same digits whether its leading factors are formed once per gene or once per replicate.

void load_error_parameters(ModelScratch& s, const double* v) {
  s.sigma_eps_x = v[kSigmaEpsX];
  s.sigma_eps_y = v[kSigmaEpsY];
  s.rho_eps = v[kRhoEps];
  s.sigma_del_x = v[kSigmaDelX];
  s.sigma_del_y = v[kSigmaDelY];
  s.rho_del = 0.0;  // held at zero; it still takes part in cov_xy and the gradients
  s.sigma_eps_x_sq = s.sigma_eps_x * s.sigma_eps_x;
  s.sigma_eps_y_sq = s.sigma_eps_y * s.sigma_eps_y;
  s.sigma_del_x_sq = s.sigma_del_x * s.sigma_del_x;
  s.sigma_del_y_sq = s.sigma_del_y * s.sigma_del_y;
}

namespace {

// Covariance matrix of one gene at its current means, and its inverse.
struct GeneCovariance {
  double var_x, var_y, cov_xy, det;
  double inv_xx, inv_xy, inv_yy;
};

GeneCovariance gene_covariance(const ModelScratch& p, double mx, double my) {
  GeneCovariance c;
  c.var_x = mx * p.sigma_eps_x_sq * mx + p.sigma_del_x_sq;
  c.cov_xy = p.sigma_eps_x * p.sigma_eps_y * p.rho_eps * mx * my +
             p.sigma_del_x * p.sigma_del_y * p.rho_del;
  c.var_y = my * p.sigma_eps_y_sq * my + p.sigma_del_y_sq;
  c.det = c.var_x * c.var_y - c.cov_xy * c.cov_xy;
  c.inv_xx = c.var_y / c.det;
  c.inv_xy = -c.cov_xy / c.det;
  c.inv_yy = c.var_x / c.det;
  return c;
}

// The scratch fields hold the last gene evaluated; the pass keeps its values in locals and
// leaves them behind once, at the end.
void store_covariance(ModelScratch& s, const GeneCovariance& c) {
  s.var_x = c.var_x;
  s.var_y = c.var_y;
  s.cov_xy = c.cov_xy;
  s.det = c.det;
  s.inv_xx = c.inv_xx;
  s.inv_xy = c.inv_xy;
  s.inv_yy = c.inv_yy;
}

// Quadratic form of one residual pair under the inverse covariance.
inline double quadratic_form(const GeneCovariance& c, double x, double y) {
  return x * c.inv_xx * x + y * c.inv_yy * y + 2 * c.inv_xy * x * y;
}

// The one pass of the three gradients. kFillEps selects entries 1..3, kFillDel entries 4..5; an
// entry not selected is never touched after being set to 0.0, so it stays exactly 0.0.
template <bool kFillEps, bool kFillDel>
void gradient_pass(FitWorkspace& ws, const double* v, double* g) {
  assert(ws.data != nullptr);
  load_error_parameters(ws.scratch, v);
  const ModelScratch p = ws.scratch;
  const ExpressionData& data = *ws.data;

  for (int k = 1; k <= 5; ++k) g[k] = 0.0;
  double sum_1 = 0.0, sum_2 = 0.0, sum_3 = 0.0, sum_4 = 0.0, sum_5 = 0.0;

  GeneCovariance c{};
  for (int i = 0; i < data.gene_count; ++i) {
    const double mx = ws.mu_x[i];
    const double my = ws.mu_y[i];
    const int n_i = data.replicate_count[i];
    c = gene_covariance(p, mx, my);

    // Determinant derivatives dD_k, and the per-gene leading factors of the numerator
    // derivatives dP_k (a: the square term, b: the cross term).
    double dd_1 = 0, dd_2 = 0, dd_3 = 0, dd_4 = 0, dd_5 = 0;
    double dp_1a = 0, dp_1b = 0, dp_2a = 0, dp_2b = 0, dp_3 = 0;
    double dp_4a = 0, dp_4b = 0, dp_5a = 0, dp_5b = 0;
    if constexpr (kFillEps) {
      dp_1a = 2 * p.sigma_eps_x * (mx * mx);
      dp_1b = 2 * p.sigma_eps_y * p.rho_eps * mx * my;
      dd_1 = dp_1a * c.var_y - 2 * p.sigma_eps_y * p.rho_eps * c.cov_xy * mx * my;
      dp_2a = 2 * p.sigma_eps_y * (my * my);
      dp_2b = 2 * p.sigma_eps_x * p.rho_eps * mx * my;
      dd_2 = dp_2a * c.var_x - 2 * p.sigma_eps_x * p.rho_eps * c.cov_xy * mx * my;
      dp_3 = -2 * p.sigma_eps_x * p.sigma_eps_y * mx * my;
      dd_3 = -2 * p.sigma_eps_x * p.sigma_eps_y * c.cov_xy * mx * my;
    }
    if constexpr (kFillDel) {
      dp_4a = 2 * p.sigma_del_x;
      dp_4b = 2 * p.sigma_del_y * p.rho_del;
      dd_4 = dp_4a * c.var_y - dp_4b * c.cov_xy;
      dp_5a = 2 * p.sigma_del_y;
      dp_5b = 2 * p.sigma_del_x * p.rho_del;
      dd_5 = dp_5a * c.var_x - dp_5b * c.cov_xy;
    }

    double acc_1 = n_i * dd_1, acc_2 = n_i * dd_2, acc_3 = n_i * dd_3;
    double acc_4 = n_i * dd_4, acc_5 = n_i * dd_5;
    const float* x_values = data.x_values(i);
    const float* y_values = data.y_values(i);
    for (int j = 0; j < n_i; ++j) {
      const double x = x_values[j];  // residuals
      const double y = y_values[j];
      const double q = quadratic_form(c, x, y);
      const double x_sq = x * x;
      const double y_sq = y * y;
      if constexpr (kFillEps) {
        acc_1 += dp_1a * y_sq - dp_1b * x * y - dd_1 * q;
        acc_2 += dp_2a * x_sq - dp_2b * x * y - dd_2 * q;
        acc_3 += dp_3 * x * y - dd_3 * q;
      }
      if constexpr (kFillDel) {
        acc_4 += dp_4a * y_sq - dp_4b * x * y - dd_4 * q;
        acc_5 += dp_5a * x_sq - dp_5b * x * y - dd_5 * q;
      }
    }
    if constexpr (kFillEps) {
      sum_1 += acc_1 / c.det;
      sum_2 += acc_2 / c.det;
      sum_3 += acc_3 / c.det;
    }
    if constexpr (kFillDel) {
      sum_4 += acc_4 / c.det;
      sum_5 += acc_5 / c.det;
    }
  }
  if (data.gene_count > 0) store_covariance(ws.scratch, c);

  if constexpr (kFillEps) {
    g[kSigmaEpsX] = sum_1 / 2;
    g[kSigmaEpsY] = sum_2 / 2;
    g[kRhoEps] = sum_3 / 2;
  }
  if constexpr (kFillDel) {
    g[kSigmaDelX] = sum_4 / 2;
    g[kSigmaDelY] = sum_5 / 2;
  }
}

}  // namespace

double error_model_nll(FitWorkspace& ws, const double* v) {
  assert(ws.data != nullptr);
  load_error_parameters(ws.scratch, v);
  const ModelScratch p = ws.scratch;
  const ExpressionData& data = *ws.data;

  int replicate_total = 0;
  double sum_log_det = 0.0;
  double sum_quadratic = 0.0;
  GeneCovariance c{};
  for (int i = 0; i < data.gene_count; ++i) {
    const double mx = ws.mu_x[i];
    const double my = ws.mu_y[i];
    const int n_i = data.replicate_count[i];
    c = gene_covariance(p, mx, my);
    // A negative determinant gives NaN here and sets errno to EDOM; that is the signal the
    // bracketing search reads to pull its trial point back, so errno is left as it is.
    sum_log_det += n_i * std::log(c.det);

    const float* x_values = data.x_values(i);
    const float* y_values = data.y_values(i);
    for (int j = 0; j < n_i; ++j) {
      sum_quadratic += quadratic_form(c, x_values[j], y_values[j]);  // residuals
    }
    replicate_total += n_i;
  }
  if (data.gene_count > 0) store_covariance(ws.scratch, c);

  return std::log(kTwoPi) * replicate_total + 0.5 * sum_log_det + 0.5 * sum_quadratic;
}

void gradient_eps(FitWorkspace& ws, const double* v, double* g) {
  gradient_pass<true, false>(ws, v, g);
}

void gradient_del(FitWorkspace& ws, const double* v, double* g) {
  gradient_pass<false, true>(ws, v, g);
}

void gradient_eps_del(FitWorkspace& ws, const double* v, double* g) {
  gradient_pass<true, true>(ws, v, g);
}
