#include "estimator/newton_fit.h"

#include <algorithm>
#include <cmath>

#include "model/gene_mean_newton.h"
#include "model/summary_gene_derivatives.h"

void run_in_order(int count, FunctionRef<void(int i)> body) {
  for (int i = 0; i < count; ++i) body(i);
}

namespace {

constexpr int kP = kNewtonParameterCount;
constexpr int kPacked = kP * (kP + 1) / 2;
constexpr int kDerivativeSlots = kP + kPacked;  // per block: the gradient, then the packed Hessian
constexpr int kMuX = kGeneMuX;
constexpr int kMuY = kGeneMuY;
constexpr double kArmijo = 1e-4;
constexpr int kMaxHalvings = 50;

bool is_lower_bounded(int k) { return k != kNewtonRhoEps; }

// The point of u + alpha d in the feasible box.
void project(const double* u, const double* d, double alpha, double* trial) {
  for (int k = 0; k < kP; ++k) {
    trial[k] = u[k] + alpha * d[k];
    if (is_lower_bounded(k)) {
      trial[k] = std::max(trial[k], 0.0);
    } else {
      trial[k] = std::clamp(trial[k], -kRhoBound, kRhoBound);
    }
  }
}

// Solves (A + tau diag) x = b on the `size` free parameters by Cholesky, with A scaled to unit
// diagonal first so that the damping means the same for a correlation and a variance of
// thousands. Returns the damping used (0 for the plain Newton step), or -1 when none worked.
double damped_solve(const double a[kP][kP], const double* b, const int* free, int size, double* x) {
  double scale[kP];
  for (int p = 0; p < size; ++p) {
    const double diagonal = std::abs(a[free[p]][free[p]]);
    scale[p] = diagonal > 0 ? 1.0 / std::sqrt(diagonal) : 1.0;
  }
  for (double tau = 0.0; tau <= 1e8; tau = (tau == 0.0 ? 1e-10 : tau * 10)) {
    double l[kP][kP] = {};
    bool positive = true;
    for (int p = 0; p < size && positive; ++p) {
      for (int q = 0; q <= p; ++q) {
        double sum = a[free[p]][free[q]] * scale[p] * scale[q] + (p == q ? tau : 0.0);
        for (int r = 0; r < q; ++r) sum -= l[p][r] * l[q][r];
        if (p == q) {
          if (!(sum > 0)) {
            positive = false;
            break;
          }
          l[p][p] = std::sqrt(sum);
        } else {
          l[p][q] = sum / l[q][q];
        }
      }
    }
    if (!positive) continue;
    double y[kP];
    for (int p = 0; p < size; ++p) {
      double sum = b[free[p]] * scale[p];
      for (int r = 0; r < p; ++r) sum -= l[p][r] * y[r];
      y[p] = sum / l[p][p];
    }
    for (int p = size - 1; p >= 0; --p) {
      double sum = y[p];
      for (int r = p + 1; r < size; ++r) sum -= l[r][p] * x[r];
      x[p] = sum / l[p][p];
    }
    for (int p = 0; p < size; ++p) x[p] *= scale[p];
    return tau;
  }
  return -1.0;
}

}  // namespace

NewtonFit::NewtonFit(const std::vector<GeneSummary>& genes, const ErrorModel& start,
                     const std::vector<float>& mu_x, const std::vector<float>& mu_y,
                     ParallelLoop loop)
    : genes_(genes),
      loop_(loop),
      block_count_((static_cast<int>(genes.size()) + kGenesPerBlock - 1) / kGenesPerBlock),
      mu_x_(mu_x.begin(), mu_x.end()),
      mu_y_(mu_y.begin(), mu_y.end()),
      trial_mu_x_(genes.size()),
      trial_mu_y_(genes.size()),
      block_sums_(static_cast<std::size_t>(block_count_) * kDerivativeSlots) {
  // Only sigma_eps_x * rho_eps and sigma_eps_y * rho_eps enter the likelihood, and only the
  // squares of the additive deviations.
  double rho = start[kRhoEps];
  if (start[kSigmaEpsX] < 0) rho = -rho;
  if (start[kSigmaEpsY] < 0) rho = -rho;
  u_[kNewtonSigmaEpsX] = std::abs(start[kSigmaEpsX]);
  u_[kNewtonSigmaEpsY] = std::abs(start[kSigmaEpsY]);
  u_[kNewtonRhoEps] = std::clamp(rho, -kRhoBound, kRhoBound);
  u_[kNewtonVarDelX] = start[kSigmaDelX] * start[kSigmaDelX];
  u_[kNewtonVarDelY] = start[kSigmaDelY] * start[kSigmaDelY];
  for (double& m : mu_x_) m = std::max(m, 0.0);
  for (double& m : mu_y_) m = std::max(m, 0.0);

  objective_ = profile(u_, true);
  mu_x_.swap(trial_mu_x_);
  mu_y_.swap(trial_mu_y_);
  if (std::isfinite(objective_)) compute_derivatives();
}

ErrorModel NewtonFit::model() const {
  ErrorModel model{};
  model[kSigmaEpsX] = u_[kNewtonSigmaEpsX];
  model[kSigmaEpsY] = u_[kNewtonSigmaEpsY];
  model[kRhoEps] = u_[kNewtonRhoEps];
  model[kSigmaDelX] = std::sqrt(u_[kNewtonVarDelX]);
  model[kSigmaDelY] = std::sqrt(u_[kNewtonVarDelY]);
  return model;
}

double NewtonFit::profile(const double* u) { return profile(u, false); }

double NewtonFit::profile(const double* u, bool also_from_averages) {
  const int gene_count = static_cast<int>(genes_.size());
  const bool predict = !mean_response_.empty();
  double step[kP];
  for (int k = 0; k < kP; ++k) step[k] = u[k] - u_[k];
  loop_(block_count_, [&](int block) {
    const int begin = block * kGenesPerBlock;
    const int end = std::min(begin + kGenesPerBlock, gene_count);
    double sum = 0.0;
    for (int i = begin; i < end; ++i) {
      // The start: the current means moved by their first-order response to the change of the
      // parameters (the implicit function theorem at the current inner minimum), so that the
      // inner Newton iteration starts within second order of its minimum.
      double start_x = mu_x_[i], start_y = mu_y_[i];
      if (predict) {
        const float* response = &mean_response_[static_cast<std::size_t>(i) * 2 * kP];
        for (int k = 0; k < kP; ++k) {
          start_x += response[k] * step[k];
          start_y += response[kP + k] * step[k];
        }
        start_x = std::max(start_x, 0.0);
        start_y = std::max(start_y, 0.0);
      }
      GeneMeanFit fit = fit_gene_means(u, genes_[i], start_x, start_y);
      if (also_from_averages) {
        // A gene's likelihood can have more than one minimum in its means (a mean near 0
        // against one far above the replicates); the one reached from the averages, clipped at
        // 0, is kept when it is lower.
        const double start_x = std::max(genes_[i].mean_x, 0.0);
        const double start_y = std::max(genes_[i].mean_y, 0.0);
        // (Skipped where the fit started from the averages anyway, as at the engine's start,
        // whose means are the averages in single precision.)
        if (static_cast<float>(start_x) != static_cast<float>(mu_x_[i]) ||
            static_cast<float>(start_y) != static_cast<float>(mu_y_[i])) {
          const GeneMeanFit other = fit_gene_means(u, genes_[i], start_x, start_y);
          if (other.nll < fit.nll) fit = other;
        }
      }
      trial_mu_x_[i] = fit.mu_x;
      trial_mu_y_[i] = fit.mu_y;
      sum += fit.nll;
    }
    block_sums_[static_cast<std::size_t>(block) * kDerivativeSlots] = sum;
  });
  double total = 0.0;
  for (int block = 0; block < block_count_; ++block)
    total += block_sums_[static_cast<std::size_t>(block) * kDerivativeSlots];
  return std::isnan(total) ? HUGE_VAL : total;
}

void NewtonFit::compute_derivatives() {
  const int gene_count = static_cast<int>(genes_.size());
  mean_response_.resize(genes_.size() * 2 * kP);
  const double* u = u_;
  loop_(block_count_, [&](int block) {
    const int begin = block * kGenesPerBlock;
    const int end = std::min(begin + kGenesPerBlock, gene_count);
    double* sums = &block_sums_[static_cast<std::size_t>(block) * kDerivativeSlots];
    std::fill(sums, sums + kDerivativeSlots, 0.0);
    GeneDerivatives f;
    for (int i = begin; i < end; ++i) {
      summary_gene_derivatives(u, mu_x_[i], mu_y_[i], genes_[i], false, f);

      // The means' own block, over the means that are free at the inner minimum (a mean held
      // at 0 does not move with the parameters).
      const bool free_x = !(mu_x_[i] <= 0 && f.gradient[kMuX] > 0);
      const bool free_y = !(mu_y_[i] <= 0 && f.gradient[kMuY] > 0);
      const double h_xx = f.hessian[kMuX][kMuX], h_xy = f.hessian[kMuX][kMuY];
      const double h_yy = f.hessian[kMuY][kMuY];
      // inverse of the free block, zero where a mean is held
      double inv_xx = 0, inv_xy = 0, inv_yy = 0;
      if (free_x && free_y) {
        const double det = h_xx * h_yy - h_xy * h_xy;
        if (h_xx > 0 && det > 0) {
          inv_xx = h_yy / det;
          inv_xy = -h_xy / det;
          inv_yy = h_xx / det;
        }
      } else if (free_x && h_xx > 0) {
        inv_xx = 1.0 / h_xx;
      } else if (free_y && h_yy > 0) {
        inv_yy = 1.0 / h_yy;
      }

      // d(mu)/du = -H_mm^-1 H_mu over the free means.
      float* response = &mean_response_[static_cast<std::size_t>(i) * 2 * kP];
      for (int k = 0; k < kP; ++k) {
        const double c_kx = f.hessian[k][kMuX], c_ky = f.hessian[k][kMuY];
        response[k] = static_cast<float>(-(inv_xx * c_kx + inv_xy * c_ky));
        response[kP + k] = static_cast<float>(-(inv_xy * c_kx + inv_yy * c_ky));
      }

      for (int k = 0; k < kP; ++k) sums[k] += f.gradient[k];
      int p = kP;
      for (int k = 0; k < kP; ++k) {
        const double c_kx = f.hessian[k][kMuX], c_ky = f.hessian[k][kMuY];
        for (int l = k; l < kP; ++l, ++p) {
          const double c_lx = f.hessian[l][kMuX], c_ly = f.hessian[l][kMuY];
          const double schur =
              c_kx * (inv_xx * c_lx + inv_xy * c_ly) + c_ky * (inv_xy * c_lx + inv_yy * c_ly);
          sums[p] += f.hessian[k][l] - schur;
        }
      }
    }
  });
  double total[kDerivativeSlots] = {};
  for (int block = 0; block < block_count_; ++block) {
    const double* sums = &block_sums_[static_cast<std::size_t>(block) * kDerivativeSlots];
    for (int s = 0; s < kDerivativeSlots; ++s) total[s] += sums[s];
  }
  for (int k = 0; k < kP; ++k) gradient_[k] = total[k];
  int p = kP;
  for (int k = 0; k < kP; ++k)
    for (int l = k; l < kP; ++l, ++p) hessian_[k][l] = hessian_[l][k] = total[p];
}

bool NewtonFit::iterate() {
  if (!std::isfinite(objective_)) return false;

  // Active set: a parameter at its bound that the gradient pushes outward is held.
  int free[kP];
  int size = 0;
  for (int k = 0; k < kP; ++k) {
    const bool held = is_lower_bounded(k) ? (u_[k] <= 0 && gradient_[k] > 0)
                                          : ((u_[k] >= kRhoBound && gradient_[k] < 0) ||
                                             (u_[k] <= -kRhoBound && gradient_[k] > 0));
    if (!held) free[size++] = k;
  }
  if (size == 0) return false;

  double minus_gradient[kP];
  for (int k = 0; k < kP; ++k) minus_gradient[k] = -gradient_[k];
  double step_free[kP];
  double d[kP] = {};
  // In logarithmic coordinates w = log u for the positive parameters: used where the plain
  // Newton step is not defined (a Hessian that is not positive definite, as far above the
  // maximum, where the likelihood is concave in the variances but convex in their logarithms).
  bool logarithmic[kP] = {};
  double damping = damped_solve(hessian_, minus_gradient, free, size, step_free);
  if (damping != 0.0) {
    double scale[kP];
    double log_hessian[kP][kP];
    double log_minus_gradient[kP];
    for (int k = 0; k < kP; ++k) {
      logarithmic[k] = is_lower_bounded(k) && u_[k] > 0;
      scale[k] = logarithmic[k] ? u_[k] : 1.0;
      log_minus_gradient[k] = -scale[k] * gradient_[k];
    }
    for (int k = 0; k < kP; ++k) {
      for (int l = 0; l < kP; ++l) log_hessian[k][l] = scale[k] * scale[l] * hessian_[k][l];
      // d2f/dw2 = u^2 f_uu + u f_u
      if (logarithmic[k]) log_hessian[k][k] += scale[k] * gradient_[k];
    }
    double log_step[kP];
    if (damped_solve(log_hessian, log_minus_gradient, free, size, log_step) == 0.0) {
      damping = 0.0;
      for (int p = 0; p < size; ++p) step_free[p] = log_step[p];
    } else {
      for (bool& flag : logarithmic) flag = false;
    }
  }
  if (damping < 0) {
    for (int p = 0; p < size; ++p) d[free[p]] = minus_gradient[free[p]];  // steepest descent
  } else {
    for (int p = 0; p < size; ++p) d[free[p]] = step_free[p];
  }

  // The predicted decrease (the Newton decrement) is the same in either coordinates.
  double decrement = 0.0;
  for (int k = 0; k < kP; ++k) decrement -= gradient_[k] * (logarithmic[k] ? u_[k] * d[k] : d[k]);
  const bool any_logarithmic = std::find(logarithmic, logarithmic + kP, true) != logarithmic + kP;
  if (damping == 0.0 && !any_logarithmic &&
      decrement <= kNewtonRelativeTolerance * std::abs(objective_))
    return restarted_means_lower();

  // Backtracking along the projected path: each shorter step is the minimum of the quadratic
  // through P(0), its slope and the rejected value, kept within [0.1, 0.5] of the last.
  double alpha = 1.0;
  double next_alpha = 0.5;
  for (int halving = 0; halving < kMaxHalvings; ++halving, alpha = next_alpha) {
    double trial[kP];
    project(u_, d, alpha, trial);
    for (int k = 0; k < kP; ++k)
      if (logarithmic[k]) trial[k] = u_[k] * std::exp(alpha * d[k]);
    double predicted = 0.0;
    bool moves = false;
    for (int k = 0; k < kP; ++k) {
      predicted += gradient_[k] * (trial[k] - u_[k]);
      moves = moves || trial[k] != u_[k];
    }
    if (!moves) break;
    const double value = profile(trial);
    if (value <= objective_ + kArmijo * predicted) {
      std::copy(trial, trial + kP, u_);
      accept_trial_means(value);
      return true;
    }
    const double excess = value - objective_ - predicted;  // > 0 for a rejected finite value
    next_alpha = 0.5 * alpha;
    if (std::isfinite(value) && excess > 0 && predicted < 0)
      next_alpha = alpha * std::clamp(-predicted / (2.0 * excess), 0.1, 0.5);
  }
  return restarted_means_lower();  // no step lowers P: it is at its rounding floor
}

bool NewtonFit::restarted_means_lower() {
  // Before the fit ends, every gene is fitted once more from its averages as well: a gene that
  // the warm starts kept in a higher minimum moves to the lower one, and the fit goes on.
  const double value = profile(u_, true);
  if (!(value < objective_ - kNewtonRelativeTolerance * std::abs(objective_))) return false;
  accept_trial_means(value);
  return true;
}

void NewtonFit::accept_trial_means(double value) {
  mu_x_.swap(trial_mu_x_);
  mu_y_.swap(trial_mu_y_);
  objective_ = value;
  ++iterations_;
  compute_derivatives();
}
