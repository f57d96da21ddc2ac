#include "numeric/frprmn.h"

#include <cmath>
#include <cstddef>

#include "numeric/bracket_minimum.h"
#include "numeric/brent.h"
#include "numeric/dvector.h"
#include "numeric/numeric_fatal.h"

namespace {

constexpr int ITMAX = 10000;     // iteration cap of frprmn
constexpr double EPS = 1.0e-10;  // keeps the relative stopping test usable at a zero minimum

constexpr char kIterationCapMessage[] = "Too many iterations in frprmn";

// One work vector dvector(1, n), released when the call ends, also when a NumericFatal unwinds
// through it: the run ends but the process goes on, so nothing may leak.
class WorkVector {
 public:
  explicit WorkVector(int n) : data_(dvector(1, n)), n_(n) {}
  ~WorkVector() { release_dvector(data_, 1, n_); }
  WorkVector(const WorkVector&) = delete;
  WorkVector& operator=(const WorkVector&) = delete;

  double* get() const { return data_; }

 private:
  double* data_;
  int n_;
};

// Leaves the line state without dangling pointers when a line minimization ends, however it
// ends: its vectors and objective are valid only during that one call.
class LineStateReset {
 public:
  explicit LineStateReset(LineSearchState& state) : state_(state) {}
  ~LineStateReset() {
    state_.line_origin = nullptr;
    state_.line_direction = nullptr;
    state_.line_objective = Objective();
  }
  LineStateReset(const LineStateReset&) = delete;
  LineStateReset& operator=(const LineStateReset&) = delete;

 private:
  LineSearchState& state_;
};

}  // namespace

void frprmn(LineSearchState& state, double* point, int n, double ftol, int& iterations,
            double& value, Objective objective, Gradient gradient) {
  // Declared g, h, xi: destroyed, and so released, as xi, h, g.
  const WorkVector g_vector(n);
  const WorkVector h_vector(n);
  const WorkVector xi_vector(n);
  double* g = g_vector.get();
  double* h = h_vector.get();
  double* xi = xi_vector.get();

  // Start: steepest descent.
  double fp = objective(point);
  gradient(point, xi);
  for (int j = 1; j <= n; ++j) {
    g[j] = -xi[j];
    h[j] = g[j];
    xi[j] = h[j];
  }

  for (int iteration = 1; iteration <= ITMAX; ++iteration) {
    iterations = iteration;
    line_minimize(state, point, xi, n, value, objective);

    // Relative stop on the function value. "<=" on purpose: equality stops, which also ends a
    // line minimization that did not move at all (a zero gradient).
    if (2.0 * std::fabs(value - fp) <= ftol * (std::fabs(value) + std::fabs(fp) + EPS)) return;

    fp = value;
    gradient(point, xi);

    // Polak-Ribiere: g holds the negated old gradient, xi the new one.
    double gg = 0.0;
    double dgg = 0.0;
    for (int j = 1; j <= n; ++j) {
      gg += g[j] * g[j];
      dgg += (xi[j] + g[j]) * xi[j];
    }
    // The old gradient was exactly zero: no conjugate direction can be formed (0/0).
    if (gg == 0.0) return;

    const double gamma = dgg / gg;
    for (int j = 1; j <= n; ++j) {
      g[j] = -xi[j];
      h[j] = g[j] + gamma * h[j];
      xi[j] = h[j];
    }
  }
  numeric_fatal(kIterationCapMessage);
}

void line_minimize(LineSearchState& state, double* point, double* direction, int n, double& value,
                   Objective objective) {
  // The line: copies of the start point and the direction (released direction first).
  state.line_dimension = n;
  const WorkVector origin_copy(n);
  const WorkVector direction_copy(n);
  const LineStateReset reset(state);
  state.line_origin = origin_copy.get();
  state.line_direction = direction_copy.get();
  state.line_objective = objective;
  for (int j = 1; j <= n; ++j) {
    state.line_origin[j] = point[j];
    state.line_direction[j] = direction[j];
  }

  // Bracket from t = 0 and 1, then Brent inside the bracket.
  double ax = 0.0;
  double xx = 1.0;
  double bx;
  double fa;
  double fx;
  double fb;
  auto along_line = [&state](double t) { return line_function(state, t); };
  bracket_minimum(ax, xx, bx, fa, fx, fb, along_line);
  double xmin;
  // LINMIN_TOL is single precision on purpose and widened here: 1e-10f arrives as
  // 1.000000013351432e-10, which is what the fitted results were produced with.
  value = brent(ax, xx, bx, along_line, static_cast<double>(state.LINMIN_TOL), xmin);

  // The step taken replaces the direction.
  for (int j = 1; j <= n; ++j) {
    direction[j] = direction[j] * xmin;
    point[j] = point[j] + direction[j];
  }
}

double line_function(LineSearchState& state, double t) {
  // One reused one-based trial point (slot 0 spare), grown only when the dimension grows, so
  // that no evaluation allocates. It is refilled from line_origin on every call: an objective
  // that writes to its argument changes only this copy.
  const std::size_t needed = static_cast<std::size_t>(state.line_dimension) + 1;
  if (state.trial_point.size() < needed) state.trial_point.resize(needed);
  double* trial = state.trial_point.data();
  for (int j = 1; j <= state.line_dimension; ++j) {
    trial[j] = state.line_origin[j] + t * state.line_direction[j];
  }
  return state.line_objective(trial);
}
