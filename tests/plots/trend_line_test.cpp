#include "plots/trend_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// A local linear fit reproduces a straight line up to round-off.
constexpr double kLineTolerance = 1e-9;
}  // namespace

TEST(TrendLine, ReproducesAStraightLineAcrossTheRange) {
  std::vector<double> x, y;
  for (int i = 0; i < 150; ++i) {
    x.push_back(5.0 + 0.05 * i);
    y.push_back(0.5 - 0.25 * x.back());
  }
  const TrendLine trend = trend_line(x, y, 0.3, 20);
  ASSERT_EQ(trend.x.size(), 20u);
  EXPECT_DOUBLE_EQ(trend.x.front(), 5.0);
  EXPECT_DOUBLE_EQ(trend.x.back(), 5.0 + 0.05 * 149);
  for (std::size_t k = 0; k < trend.x.size(); ++k)
    EXPECT_NEAR(trend.y[k], 0.5 - 0.25 * trend.x[k], kLineTolerance) << trend.x[k];
}

TEST(TrendLine, FollowsABendAndPassesOverNonFiniteValues) {
  std::vector<double> x, y;
  for (int i = 0; i <= 400; ++i) {
    x.push_back(i / 40.0);
    y.push_back(std::sin(x.back()));
  }
  x.push_back(std::numeric_limits<double>::quiet_NaN());
  y.push_back(100.0);
  x.push_back(3.0);
  y.push_back(std::numeric_limits<double>::infinity());
  const TrendLine trend = trend_line(x, y, 0.1, 41);
  ASSERT_EQ(trend.x.size(), 41u);
  // A tenth of the points spans one unit of x: the smooth stays within a few hundredths of the
  // sine away from the ends.
  for (std::size_t k = 5; k + 5 < trend.x.size(); ++k)
    EXPECT_NEAR(trend.y[k], std::sin(trend.x[k]), 0.03) << trend.x[k];
}

TEST(TrendLine, IsEmptyWithoutTwoDistinctPlaces) {
  EXPECT_TRUE(trend_line({}, {}).x.empty());
  EXPECT_TRUE(trend_line({1.0}, {2.0}).x.empty());
  EXPECT_TRUE(trend_line({1.0, 1.0, 1.0}, {2.0, 3.0, 4.0}).x.empty());
  const TrendLine two = trend_line({1.0, 2.0}, {0.0, 1.0}, 0.3, 3);
  ASSERT_EQ(two.y.size(), 3u);
  EXPECT_NEAR(two.y[1], 0.5, kLineTolerance);
}

TEST(TrendLine, StaysWhereThePointsAreWhenAFewLieFarOut) {
  std::vector<double> x, y;
  for (int i = 0; i < 400; ++i) {
    x.push_back(5.0 + i / 40.0);
    y.push_back(0.0);
  }
  x.push_back(-20.0);  // one spot whose mean lies far below the rest
  y.push_back(40.0);
  const TrendLine trend = trend_line(x, y, 0.3, 10);
  ASSERT_EQ(trend.x.size(), 10u);
  EXPECT_GE(trend.x.front(), 5.0);
  for (const double value : trend.y) EXPECT_NEAR(value, 0.0, kLineTolerance);
}
