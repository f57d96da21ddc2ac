#include "numeric/brent.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <vector>

#include "numeric/bracket_minimum.h"
#include "numeric/numeric_fatal.h"

namespace {

constexpr auto square_around_five = [](double t) { return (t - 5.0) * (t - 5.0); };

TEST(Brent, LocatesTheQuadraticMinimumFromItsBracket) {
  double ax = 0.0;
  double bx = 1.0;
  double cx;
  double fa;
  double fb;
  double fc;
  errno = 0;
  bracket_minimum(ax, bx, cx, fa, fb, fc, square_around_five);

  std::vector<double> abscissas;
  auto traced = [&abscissas](double t) {
    abscissas.push_back(t);
    return square_around_five(t);
  };
  double xmin;
  const double value = brent(ax, bx, cx, traced, 1e-10, xmin);

  // brent stops with the minimum inside [a, b] and |x - xm| <= tol2 - (b - a) / 2, so x lies
  // within tol2 = 2 (1e-10 * 5 + ZEPS) of the true minimum.
  const double kTol2 = 2.0 * (1e-10 * 5.0 + 1e-10);
  EXPECT_NEAR(xmin, 5.0, kTol2);
  EXPECT_LE(value, kTol2 * kTol2);
  EXPECT_EQ(value, square_around_five(xmin));

  // The step rules: bx, then a golden step into the larger part (towards cx, x < xm), then a
  // golden step back (x >= xm) because the parabola through only two distinct points is
  // degenerate, then the parabola through three points, exact for a quadratic.
  ASSERT_GE(abscissas.size(), 4u);
  EXPECT_EQ(abscissas[0], bx);
  const double kRounding = 1e-12;  // a few operations on values near 5
  EXPECT_NEAR(abscissas[1], bx + 0.381966 * (cx - bx), kRounding);
  EXPECT_NEAR(abscissas[2], bx + 0.381966 * (ax - bx), kRounding);
  EXPECT_NEAR(abscissas[3], 5.0, kTol2);
}

TEST(Brent, LocatesANonQuadraticMinimumWithinItsBracket) {
  // exp(t) - 2t has its minimum at ln 2. Near a minimum value of 0.61 the values differ from it
  // by only t^2 terms, so rounding limits any value-based search to about sqrt(2^-52) ~ 1.5e-8.
  const double kValueResolution = 3e-8;
  double xmin;
  auto tilted_exp = [](double t) { return std::exp(t) - 2.0 * t; };
  const double value = brent(0.0, 0.5, 1.0, tilted_exp, 1e-10, xmin);
  EXPECT_NEAR(xmin, std::log(2.0), kValueResolution);
  // 3e-8 off the minimum the value rises by only about (3e-8)^2 / 2.
  const double kValueAtResolution = 1e-15;
  EXPECT_NEAR(value, 2.0 - 2.0 * std::log(2.0), kValueAtResolution);
}

TEST(Brent, EndsTheRunWhenTheIterationCapIsReached) {
  // On a flat function every parabola is degenerate, so each step is golden and shrinks the
  // bracket by 0.618 at best: from a width of 2e20, 100 steps cannot reach the width of about
  // 4 ZEPS that tol = 0 asks for.
  int evaluations = 0;
  auto flat = [&evaluations](double) {
    ++evaluations;
    return 0.0;
  };
  double xmin = -1.0;
  try {
    brent(-1e20, 0.0, 1e20, flat, 0.0, xmin);
    FAIL() << "brent returned";
  } catch (const NumericFatal& fatal) {
    EXPECT_EQ(fatal.message(), "Too many iterations in brent");
    EXPECT_EQ(fatal.console_text(),
              "Numerical Recipes run-time error...\nToo many iterations in brent\n"
              "...now exiting to system...\n");
  }
  EXPECT_EQ(evaluations, 101);  // one before the loop, one in each of the 100 iterations
  EXPECT_EQ(xmin, -1.0);
}

}  // namespace
