/*
 * Checks the quantile functions against R's values, far tails included, and the plotting positions
 * on both sides of their change of formula.
 */
#include "plots/chi_square_quantile.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ChiSquareQuantile, MatchesTheKnownQuantiles) {
  // Reference values from R: qnorm(p) and qchisq(p, 1), to the digits printed.
  const struct {
    double p, normal, chi_square;
  } cases[] = {
      {0.5, 0.0, 0.454936423119572},
      {0.95, 1.644853626951472, 3.841458820694124},
      {0.999, 3.090232306167813, 10.827566170662733},
      {0.01, -2.326347874040841, 1.570878579097021e-04},
      {1e-10, -6.361340902404056, 1.570796326794893e-20},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.p);
    EXPECT_NEAR(normal_quantile(row.p), row.normal, 1e-12 * (1 + std::abs(row.normal)));
    // The tolerance is purely relative: near 1.57e-20 an absolute one would accept even zero.
    EXPECT_NEAR(chi_square_1_quantile(row.p), row.chi_square, 1e-9 * row.chi_square);
  }
  EXPECT_TRUE(std::isinf(normal_quantile(1.0)));
  EXPECT_TRUE(std::isnan(normal_quantile(1.5)));
}

// Up to n = 10 the position is (i - 3/8) / (n + 1/4), beyond that (i - 1/2) / n, with i counted
// from 1.
TEST(PlottingPosition, FollowsRsPpoints) {
  EXPECT_DOUBLE_EQ(plotting_position(1, 1), 0.5);
  EXPECT_DOUBLE_EQ(plotting_position(1, 10), (1 - 0.375) / 10.25);
  EXPECT_DOUBLE_EQ(plotting_position(11, 11), 10.5 / 11);
}
