#include "model/gene_mean_newton.h"

#include <algorithm>
#include <cmath>

#include "model/summary_gene_derivatives.h"

namespace {

double nll_at(const double* u, const GeneSummary& s, double mu_x, double mu_y) {
  return summary_gene_nll<double>(u[0], u[1], u[2], u[3], u[4], mu_x, mu_y, s);
}

// The gradient (g[0], g[1]) and Hessian (h00, h01, h11) over the two means.
struct MeanJet {
  double gradient[2];
  double hessian[3];
};

MeanJet jet_at(const double* u, const GeneSummary& s, double mu_x, double mu_y) {
  GeneDerivatives d;
  summary_gene_derivatives(u, mu_x, mu_y, s, true, d);
  return {{d.gradient[kGeneMuX], d.gradient[kGeneMuY]},
          {d.hessian[kGeneMuX][kGeneMuX], d.hessian[kGeneMuX][kGeneMuY],
           d.hessian[kGeneMuY][kGeneMuY]}};
}

// The step -H^-1 g on a 2 x 2 system, with the eigenvalues of H replaced by their absolute
// values (and floored) where H is not positive definite: a descent direction that is the Newton
// step wherever Newton's method is sound.
void modified_newton_step(double h00, double h01, double h11, const double* g, double* d) {
  const double det = h00 * h11 - h01 * h01;
  if (h00 > 0 && det > 0) {
    d[0] = -(h11 * g[0] - h01 * g[1]) / det;
    d[1] = -(h00 * g[1] - h01 * g[0]) / det;
    return;
  }
  // Eigen-decomposition of the symmetric 2 x 2 matrix.
  const double half_trace = 0.5 * (h00 + h11);
  const double radius = std::hypot(0.5 * (h00 - h11), h01);
  double lambda[2] = {half_trace + radius, half_trace - radius};
  double v0[2];
  if (std::abs(h01) > 0) {
    v0[0] = lambda[0] - h11;
    v0[1] = h01;
  } else {
    v0[0] = h00 >= h11 ? 1.0 : 0.0;
    v0[1] = h00 >= h11 ? 0.0 : 1.0;
  }
  const double norm = std::hypot(v0[0], v0[1]);
  v0[0] /= norm;
  v0[1] /= norm;
  const double v1[2] = {-v0[1], v0[0]};
  const double largest = std::max(std::abs(lambda[0]), std::abs(lambda[1]));
  const double floor = largest > 0 ? 1e-8 * largest : 1.0;
  for (double& l : lambda) l = std::max(std::abs(l), floor);
  const double c0 = (v0[0] * g[0] + v0[1] * g[1]) / lambda[0];
  const double c1 = (v1[0] * g[0] + v1[1] * g[1]) / lambda[1];
  d[0] = -(c0 * v0[0] + c1 * v1[0]);
  d[1] = -(c0 * v0[1] + c1 * v1[1]);
}

constexpr double kArmijo = 1e-4;
constexpr int kMaxHalvings = 40;

}  // namespace

GeneMeanFit fit_gene_means(const double* u, const GeneSummary& s, double mu_x, double mu_y) {
  GeneMeanFit fit;
  double m[2] = {std::abs(mu_x), std::abs(mu_y)};
  double f = nll_at(u, s, m[0], m[1]);
  if (!std::isfinite(f)) {
    // Away from 0 by the spread of the replicates, where the multiplicative error alone gives a
    // positive variance.
    m[0] = std::abs(s.mean_x) + std::sqrt(s.sum_xx / s.n) + 1.0;
    m[1] = std::abs(s.mean_y) + std::sqrt(s.sum_yy / s.n) + 1.0;
    f = nll_at(u, s, m[0], m[1]);
    if (!std::isfinite(f)) {
      fit.mu_x = std::abs(mu_x);
      fit.mu_y = std::abs(mu_y);
      fit.nll = HUGE_VAL;
      return fit;
    }
  }

  for (int step = 0; step < kMaxGeneMeanSteps; ++step) {
    const MeanJet jet = jet_at(u, s, m[0], m[1]);
    const double g[2] = {jet.gradient[0], jet.gradient[1]};
    // Active set: a mean at its bound that the gradient pushes further down stays there.
    const bool free_0 = !(m[0] <= 0 && g[0] > 0);
    const bool free_1 = !(m[1] <= 0 && g[1] > 0);
    double d[2] = {0.0, 0.0};
    if (free_0 && free_1) {
      modified_newton_step(jet.hessian[0], jet.hessian[1], jet.hessian[2], g, d);
    } else if (free_0 || free_1) {
      const int k = free_0 ? 0 : 1;
      const double h = jet.hessian[k == 0 ? 0 : 2];
      d[k] = -g[k] / (h > 0 ? h : std::max(std::abs(h), 1e-8 * std::abs(g[k]) + 1e-300));
    } else {
      break;  // both means at 0 and held there
    }
    const double decrement = -(g[0] * d[0] + g[1] * d[1]);
    if (!(decrement > kGeneMeanDecrementTolerance * std::max(1.0, std::abs(f)))) break;

    // Backtracking along the projected step.
    bool moved = false;
    double alpha = 1.0;
    for (int halving = 0; halving < kMaxHalvings; ++halving, alpha *= 0.5) {
      const double trial[2] = {std::max(0.0, m[0] + alpha * d[0]),
                               std::max(0.0, m[1] + alpha * d[1])};
      if (trial[0] == m[0] && trial[1] == m[1]) break;  // the step no longer moves the point
      const double f_trial = nll_at(u, s, trial[0], trial[1]);
      const double predicted = g[0] * (trial[0] - m[0]) + g[1] * (trial[1] - m[1]);
      if (std::isfinite(f_trial) && f_trial <= f + kArmijo * predicted) {
        m[0] = trial[0];
        m[1] = trial[1];
        f = f_trial;
        moved = true;
        break;
      }
    }
    fit.steps = step + 1;
    if (!moved) break;  // at the rounding floor: no step decreases the value
  }
  fit.mu_x = m[0];
  fit.mu_y = m[1];
  fit.nll = f;
  return fit;
}
