#include "statistics/stabilised_differences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

ExpressionData one_gene(const std::vector<float>& x, const std::vector<float>& y) {
  ExpressionData data;
  data.gene_count = 1;
  data.replicate_count = {static_cast<int>(x.size())};
  data.replicate_offset = {0};
  data.x_flat = x;
  data.y_flat = y;
  return data;
}

TEST(StabilisedDifferences, TakesAsinhOnTheModelsScaleAndTheVarianceAtTheGenesMean) {
  // c = sigma_del / sigma_eps = 50 / 0.1 = 500 for both channels.
  const ErrorModel model = {0, 0.1, 0.1, 0.5, 50, -50};
  const StabilisedDifferences d = stabilised_differences(one_gene({1000, 300}, {800, 300}), model);
  // 0.1 squared is not exactly 0.01: the scale is 500 to a few units in the last place.
  constexpr double kRounding = 1e-14;
  EXPECT_NEAR(d.scale, 500.0, 500 * kRounding);
  ASSERT_EQ(d.difference.size(), 2u);
  EXPECT_NEAR(d.difference[0], std::asinh(2.0) - std::asinh(1.6), kRounding);
  EXPECT_DOUBLE_EQ(d.difference[1], 0.0);

  // The mean back from the scale, and var(x - y) h'(m)^2 there.
  const double level = (std::asinh(2.0) + std::asinh(1.6) + 2 * std::asinh(0.6)) / 4;
  const double m = 500 * std::sinh(level);
  const double expected = ((0.01 + 0.01 - 2 * 0.01 * 0.5) * m * m + 2500 + 2500) / (250000 + m * m);
  EXPECT_NEAR(d.variance_factor[0] / expected, 1.0, kRounding);
}

TEST(StabilisedDifferences, RaisesAVanishingScaleAndGoesLinearWithoutAProportionalError) {
  // No additive error (as ORLO fits background-subtracted slides): c is raised to a thousandth
  // of the median positive intensity, 1000 here, so a zero stays finite.
  const StabilisedDifferences log_like =
      stabilised_differences(one_gene({1000, 0}, {1000, 2000}), {0, 0.2, 0.2, 0.5, 0, 0});
  EXPECT_DOUBLE_EQ(log_like.scale, 1.0);
  EXPECT_DOUBLE_EQ(log_like.difference[1], -std::asinh(2000.0));

  const StabilisedDifferences linear =
      stabilised_differences(one_gene({10, 20}, {4, 20}), {0, 0, 0, 0, 3, 4});
  EXPECT_DOUBLE_EQ(linear.difference[0], 6.0);
  EXPECT_DOUBLE_EQ(linear.variance_factor[0], 25.0);
}

}  // namespace
