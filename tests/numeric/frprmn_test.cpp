#include "numeric/frprmn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numeric/numeric_fatal.h"

namespace {

// A one-based vector: slot 0 is a spare, entries 1..n follow.
std::vector<double> one_based(std::initializer_list<double> entries) {
  std::vector<double> v{0.0};
  v.insert(v.end(), entries);
  return v;
}

// f(x, y) = 3 (x - 1)^2 + (y + 2)^2 + (x - 1)(y + 2): strictly convex, minimum 0 at (1, -2).
constexpr auto skewed_bowl = [](const double* p) {
  const double dx = p[1] - 1.0;
  const double dy = p[2] + 2.0;
  return 3.0 * dx * dx + dy * dy + dx * dy;
};
constexpr auto skewed_bowl_gradient = [](const double* p, double* g) {
  const double dx = p[1] - 1.0;
  const double dy = p[2] + 2.0;
  g[1] = 6.0 * dx + dy;
  g[2] = 2.0 * dy + dx;
};

class Frprmn : public testing::Test {
 protected:
  Frprmn() { state.LINMIN_TOL = 1e-10f; }

  void expect_line_state_cleared() const {
    EXPECT_EQ(state.line_origin, nullptr);
    EXPECT_EQ(state.line_direction, nullptr);
    EXPECT_FALSE(state.line_objective);
  }

  LineSearchState state;
  int iterations = -1;
  double value = -1.0;
};

TEST_F(Frprmn, StopsAtFirstIterationWhenGradientIsZero) {
  std::vector<double> point = one_based({1.0, -2.0});
  frprmn(state, point.data(), 2, 1e-10, iterations, value, skewed_bowl, skewed_bowl_gradient);

  EXPECT_EQ(iterations, 1);
  EXPECT_EQ(point[1], 1.0);
  EXPECT_EQ(point[2], -2.0);
  EXPECT_EQ(value, 0.0);
  expect_line_state_cleared();
}

TEST_F(Frprmn, BringsAConvexQuadraticToItsMinimizer) {
  std::vector<double> point = one_based({-3.0, 4.0});
  frprmn(state, point.data(), 2, 1e-10, iterations, value, skewed_bowl, skewed_bowl_gradient);

  // Each line minimization resolves its step to LINMIN_TOL * |t| + ZEPS, about 1e-9 for the
  // steps of a few units here.
  const double kLineTolerance = 1e-8;
  EXPECT_NEAR(point[1], 1.0, kLineTolerance);
  EXPECT_NEAR(point[2], -2.0, kLineTolerance);
  EXPECT_LE(value, 4 * kLineTolerance * kLineTolerance);
  EXPECT_EQ(value, skewed_bowl(point.data()));
  EXPECT_GE(iterations, 2);  // two conjugate directions at least
}

TEST_F(Frprmn, LeavesEntriesWithAZeroGradientBitIdentical) {
  // Five coupled variables; the gradient holds entries 4 and 5 at exactly 0 (their true
  // derivatives are not 0), so only 1..3 move, to the minimum with 4 and 5 fixed:
  // x1 = 1 - x4 / 4, x2 = 2 - x5 / 4, x3 = 3.
  auto objective = [](const double* p) {
    const double d1 = p[1] - 1.0 + 0.25 * p[4];
    const double d2 = p[2] - 2.0 + 0.25 * p[5];
    const double d3 = p[3] - 3.0;
    return d1 * d1 + d2 * d2 + d3 * d3;
  };
  auto gradient = [](double* p, double* g) {
    g[1] = 2.0 * (p[1] - 1.0 + 0.25 * p[4]);
    g[2] = 2.0 * (p[2] - 2.0 + 0.25 * p[5]);
    g[3] = 2.0 * (p[3] - 3.0);
    g[4] = 0.0;
    g[5] = 0.0;
  };
  const double x4 = 0.1 + 0.2;  // not a short binary fraction, so any drift shows
  const double x5 = -7.3;
  std::vector<double> point = one_based({0.0, 0.0, 0.0, x4, x5});
  frprmn(state, point.data(), 5, 1e-10, iterations, value, objective, gradient);

  EXPECT_EQ(point[4], x4);
  EXPECT_EQ(point[5], x5);
  const double kLineTolerance = 1e-8;  // as for the two-variable bowl
  EXPECT_NEAR(point[1], 1.0 - x4 / 4.0, kLineTolerance);
  EXPECT_NEAR(point[2], 2.0 - x5 / 4.0, kLineTolerance);
  EXPECT_NEAR(point[3], 3.0, kLineTolerance);
}

TEST_F(Frprmn, FormsThePolakRibiereDirectionFromTheOldAndNewGradients) {
  // Scripted gradients (1, 0), then (1, 1), then 0. The first line runs from (1, 0) along
  // (-1, 0) to the minimum (0, 0) of |x|^2. Then gamma = ((g1 - g0) . g1) / |g0|^2 = 1 and the
  // second direction is -g1 + gamma (-g0) = (-2, -1); Fletcher-Reeves would give (-3, -1).
  // The second line's evaluation at t = 1 shows that direction.
  std::vector<std::vector<double>> evaluated;
  auto objective = [&evaluated](const double* p) {
    evaluated.push_back({p[1], p[2]});
    return p[1] * p[1] + p[2] * p[2];
  };
  std::vector<std::size_t> evaluations_before_gradient;
  auto gradient = [&](double*, double* g) {
    const std::size_t call = evaluations_before_gradient.size();
    evaluations_before_gradient.push_back(evaluated.size());
    g[1] = call < 2 ? 1.0 : 0.0;
    g[2] = call == 1 ? 1.0 : 0.0;
  };
  std::vector<double> point = one_based({1.0, 0.0});
  frprmn(state, point.data(), 2, 1e-10, iterations, value, objective, gradient);

  ASSERT_GE(evaluations_before_gradient.size(), 2u);
  // The second line's evaluations at t = 0 and t = 1 follow the second gradient call.
  const std::size_t second_line_at_one = evaluations_before_gradient[1] + 1;
  ASSERT_LT(second_line_at_one, evaluated.size());
  // The first line ends within tol2 = 2 (LINMIN_TOL * 1 + ZEPS) = 4e-10 of (0, 0).
  const double kLineTolerance = 1e-9;
  EXPECT_NEAR(evaluated[second_line_at_one][0], -2.0, kLineTolerance);
  EXPECT_NEAR(evaluated[second_line_at_one][1], -1.0, kLineTolerance);
}

TEST_F(Frprmn, StopsOnEqualityOfTheRelativeTestAndOnAnExactlyZeroOldGradient) {
  // The start value is 0.5 and every later value 0, while the point never moves (zero
  // gradient): after one line minimization 2 |value - fp| = 1 exactly. An ftol that makes the
  // right side exactly 1 stops there; one ulp less goes on to the next gradient, where the
  // squared old gradient is exactly 0 and ends the search before a 0/0 direction is formed.
  const double kStartValue = 0.5;
  const double scale = std::fabs(0.0) + std::fabs(kStartValue) + 1e-10;
  const double ftol_equal = 1.0 / scale;
  ASSERT_EQ(ftol_equal * scale, 1.0) << "the test needs an exact equality";
  const double ftol_below = std::nextafter(ftol_equal, 0.0);
  ASSERT_LT(ftol_below * scale, 1.0);

  const struct {
    const char* name;
    double ftol;
    int gradient_calls;
  } cases[] = {{"equality stops", ftol_equal, 1}, {"zero old gradient stops", ftol_below, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int objective_calls = 0;
    int gradient_calls = 0;
    auto objective = [&](const double*) { return objective_calls++ == 0 ? kStartValue : 0.0; };
    auto gradient = [&](double*, double* g) {
      ++gradient_calls;
      g[1] = 0.0;
      g[2] = 0.0;
    };
    std::vector<double> point = one_based({0.25, 0.75});
    frprmn(state, point.data(), 2, c.ftol, iterations, value, objective, gradient);

    EXPECT_EQ(iterations, 1);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(gradient_calls, c.gradient_calls);
    EXPECT_EQ(point[1], 0.25);
    EXPECT_EQ(point[2], 0.75);
  }
}

TEST_F(Frprmn, EndsTheRunAfterTenThousandIterationsWithoutLeaking) {
  // Contrived so the test never holds: each gradient call raises the objective's offset by 1,
  // so every line minimum lies 1 above the last one. The gradient is a constant 1, so every
  // direction is -1 (Polak-Ribiere gives gamma = 0).
  double offset = 0.0;
  auto objective = [&offset](const double* p) { return p[1] * p[1] + offset; };
  auto gradient = [&offset](double*, double* g) {
    offset += 1.0;
    g[1] = 1.0;
  };
  std::vector<double> point = one_based({0.0});
  try {
    frprmn(state, point.data(), 1, 1e-10, iterations, value, objective, gradient);
    FAIL() << "frprmn returned";
  } catch (const NumericFatal& fatal) {
    EXPECT_EQ(fatal.message(), "Too many iterations in frprmn");
    EXPECT_EQ(fatal.console_text(),
              "Numerical Recipes run-time error...\nToo many iterations in frprmn\n"
              "...now exiting to system...\n");
  }
  EXPECT_EQ(iterations, 10000);
  expect_line_state_cleared();
}

TEST_F(Frprmn, UnwindsABrentFailureAndLeavesTheStateReusable) {
  // A NaN tolerance never lets brent converge; its NumericFatal passes through line_minimize
  // and frprmn, which release their vectors (the sanitizer build checks for leaks) and clear
  // the line state.
  state.LINMIN_TOL = std::numeric_limits<float>::quiet_NaN();
  std::vector<double> point = one_based({-3.0, 4.0});
  EXPECT_THROW(
      frprmn(state, point.data(), 2, 1e-10, iterations, value, skewed_bowl, skewed_bowl_gradient),
      NumericFatal);
  expect_line_state_cleared();

  state.LINMIN_TOL = 1e-10f;
  point = one_based({-3.0, 4.0});
  frprmn(state, point.data(), 2, 1e-10, iterations, value, skewed_bowl, skewed_bowl_gradient);
  EXPECT_NEAR(point[1], 1.0, 1e-8);
}

TEST_F(Frprmn, LineMinimizationMovesThePointAndReplacesTheDirectionByTheStep) {
  auto objective = [](const double* p) {
    return (p[1] - 3.0) * (p[1] - 3.0) + (p[2] - 4.0) * (p[2] - 4.0);
  };
  std::vector<double> point = one_based({0.0, 1.0});
  std::vector<double> direction = one_based({2.0, 2.0});
  line_minimize(state, point.data(), direction.data(), 2, value, objective);

  // The line (0, 1) + t (2, 2) meets the minimum (3, 4) at t = 1.5. brent leaves t within
  // tol2 = 2 (LINMIN_TOL * 1.5 + ZEPS) = 5e-10 of it; the direction doubles that.
  const double kLineTolerance = 2 * 5e-10;
  EXPECT_NEAR(point[1], 3.0, kLineTolerance);
  EXPECT_NEAR(point[2], 4.0, kLineTolerance);
  EXPECT_EQ(direction[1], point[1] - 0.0);
  EXPECT_EQ(direction[2], direction[1]);
  EXPECT_EQ(value, objective(point.data()));
  expect_line_state_cleared();
}

TEST_F(Frprmn, LineFunctionEvaluatesAFreshCopyInOneReusedBuffer) {
  // The objective records what it was given, then writes over its argument, as the per-gene
  // likelihoods do when they replace trial means by their absolute values.
  std::vector<double> seen;
  std::vector<const double*> buffers;
  int dimension = 0;
  auto overwriting = [&](double* p) {
    seen.assign(p + 1, p + 1 + dimension);
    buffers.push_back(p);
    for (int j = 1; j <= dimension; ++j) p[j] = 1e9;
    return 0.0;
  };
  std::vector<double> origin = one_based({1.0, -2.0, 4.0});
  std::vector<double> direction = one_based({0.5, 0.25, -1.0});
  state.line_origin = origin.data();
  state.line_direction = direction.data();
  state.line_objective = overwriting;

  const struct {
    int dimension;
    double t;
    std::vector<double> expected;
  } cases[] = {
      {2, 2.0, {2.0, -1.5}},
      {2, 2.0, {2.0, -1.5}},  // the same point again, though the objective wrote over it
      {3, -1.0, {0.5, -2.25, 5.0}},
      {1, 4.0, {3.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dimension " << c.dimension << ", t " << c.t);
    dimension = c.dimension;
    state.line_dimension = c.dimension;
    line_function(state, c.t);
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(origin, one_based({1.0, -2.0, 4.0}));
  }
  // Growing from 2 to 3 entries may move the buffer once; the repeat and the shrink may not.
  ASSERT_EQ(buffers.size(), 4u);
  EXPECT_EQ(buffers[0], buffers[1]);
  EXPECT_EQ(buffers[2], buffers[3]);
}

}  // namespace
