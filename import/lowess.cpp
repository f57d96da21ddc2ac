#include "import/lowess.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

double square(double v) { return v * v; }
double cube(double v) { return v * v * v; }

// The fitted value at `xs` from the points nleft..nright (one-based, ties on the right picked
// up), weighted by the tricube of the distance and, when `use_robustness`, by `robustness`.
// `weights` is scratch of length n. False when every weight is zero.
bool fit_at(const std::vector<double>& x, const std::vector<double>& y, double xs, int nleft,
            int nright, std::vector<double>& weights, bool use_robustness,
            const std::vector<double>& robustness, double& ys) {
  const int n = static_cast<int>(x.size());
  // One-based views, so that the indices read as in the reference program.
  auto X = [&x](int j) { return x[j - 1]; };
  auto Y = [&y](int j) { return y[j - 1]; };
  auto W = [&weights](int j) -> double& { return weights[j - 1]; };

  const double range = X(n) - X(1);
  const double h = std::max(xs - X(nleft), X(nright) - xs);
  const double h9 = 0.999 * h;
  const double h1 = 0.001 * h;

  // Neighbourhood weights and their sum.
  double sum = 0.0;
  int j = nleft;
  while (j <= n) {
    W(j) = 0.0;
    const double r = std::fabs(X(j) - xs);
    if (r <= h9) {
      W(j) = r <= h1 ? 1.0 : cube(1.0 - cube(r / h));
      if (use_robustness) W(j) *= robustness[j - 1];
      sum += W(j);
    } else if (X(j) > xs) {
      break;
    }
    ++j;
  }
  const int nrt = j - 1;  // may lie beyond nright because of ties
  if (sum <= 0.0) return false;

  // Weighted least squares about the weighted centre of x; the slope only where the points
  // are spread out enough to give one.
  for (j = nleft; j <= nrt; ++j) W(j) /= sum;
  if (h > 0.0) {
    double centre = 0.0;
    for (j = nleft; j <= nrt; ++j) centre += W(j) * X(j);
    double slope_factor = xs - centre;
    double spread = 0.0;
    for (j = nleft; j <= nrt; ++j) spread += W(j) * (X(j) - centre) * (X(j) - centre);
    if (std::sqrt(spread) > 0.001 * range) {
      slope_factor /= spread;
      for (j = nleft; j <= nrt; ++j) W(j) *= (slope_factor * (X(j) - centre) + 1.0);
    }
  }
  ys = 0.0;
  for (j = nleft; j <= nrt; ++j) ys += W(j) * Y(j);
  return true;
}

// Hoare's selection as the reference program's runtime does it: afterwards values[k] is the
// k-th smallest (zero-based), none before it is larger and none after it smaller. The exact
// arrangement matters to the caller above.
void partial_sort_at(std::vector<double>& values, int k) {
  int left = 0;
  int right = static_cast<int>(values.size()) - 1;
  while (left < right) {
    const double pivot = values[k];
    int i = left;
    int j = right;
    while (i <= j) {
      while (values[i] < pivot) ++i;
      while (pivot < values[j]) --j;
      if (i <= j) std::swap(values[i++], values[j--]);
    }
    if (j < k) left = i;
    if (k < i) right = j;
  }
}

}  // namespace

double lowess_default_delta(const std::vector<double>& x) {
  return x.empty() ? 0.0 : 0.01 * (x.back() - x.front());
}

std::vector<double> lowess(const std::vector<double>& x, const std::vector<double>& y, double span,
                           int robustness_iterations, double delta) {
  assert(x.size() == y.size());
  const int n = static_cast<int>(x.size());
  std::vector<double> fitted(y);
  if (n < 2) return fitted;

  auto X = [&x](int i) { return x[i - 1]; };
  auto FIT = [&fitted](int i) -> double& { return fitted[i - 1]; };

  std::vector<double> robustness(n, 1.0);
  std::vector<double> residuals(n, 0.0);  // also the weights' scratch inside fit_at
  // Points per neighbourhood: at least two, at most n.
  const int ns = std::max(2, std::min(n, static_cast<int>(span * n + 1e-7)));

  for (int iteration = 1; iteration <= robustness_iterations + 1; ++iteration) {
    // Fits at points at least delta apart, from left to right.
    int nleft = 1;
    int nright = ns;
    int last = 0;  // the last point fitted
    int i = 1;     // the point to fit
    for (;;) {
      if (nright < n) {
        // Slide the neighbourhood right while that shrinks its radius.
        const double d1 = X(i) - X(nleft);
        const double d2 = X(nright + 1) - X(i);
        if (d1 > d2) {
          ++nleft;
          ++nright;
          continue;
        }
      }
      double value = 0.0;
      FIT(i) = fit_at(x, y, X(i), nleft, nright, residuals, iteration > 1, robustness, value)
                   ? value
                   : y[i - 1];  // all weights zero: keep the observation
      // Points skipped since the last fit: interpolate linearly.
      if (last < i - 1) {
        const double denom = X(i) - X(last);
        for (int j = last + 1; j < i; ++j) {
          const double alpha = (X(j) - X(last)) / denom;
          FIT(j) = alpha * FIT(i) + (1.0 - alpha) * FIT(last);
        }
      }
      last = i;
      // Skip ahead to the last point within delta; ties share the fit.
      const double cut = X(last) + delta;
      for (i = last + 1; i <= n; ++i) {
        if (X(i) > cut) break;
        if (X(i) == X(last)) {
          FIT(i) = FIT(last);
          last = i;
        }
      }
      i = std::max(last + 1, i - 1);
      if (last >= n) break;
    }

    for (int k = 0; k < n; ++k) residuals[k] = y[k] - fitted[k];
    double scale = 0.0;
    for (int k = 0; k < n; ++k) scale += std::fabs(residuals[k]);
    scale /= n;
    if (iteration > robustness_iterations) break;

    // Robustness weights: bisquare of the residual over six median absolute residuals.
    for (int k = 0; k < n; ++k) robustness[k] = std::fabs(residuals[k]);
    // Pinned on purpose: for an even n the reference reads the upper middle value after the
    // second partial sort, which may have moved it. That differs from the true median only
    // where residuals tie (a fit exact to rounding); we keep the reference's arithmetic.
    const int m1 = n / 2;
    partial_sort_at(robustness, m1);
    double six_mad = 0.0;
    if (n % 2 == 0) {
      const int m2 = n - m1 - 1;
      partial_sort_at(robustness, m2);
      six_mad = 3.0 * (robustness[m1] + robustness[m2]);
    } else {
      six_mad = 6.0 * robustness[m1];
    }
    if (six_mad < 1e-7 * scale) break;  // residuals effectively zero: the fit is final
    const double c9 = 0.999 * six_mad;
    const double c1 = 0.001 * six_mad;
    for (int k = 0; k < n; ++k) {
      const double r = std::fabs(residuals[k]);
      robustness[k] = r <= c1 ? 1.0 : r <= c9 ? square(1.0 - square(r / six_mad)) : 0.0;
    }
  }
  return fitted;
}
