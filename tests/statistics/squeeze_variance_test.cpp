#include "statistics/squeeze_variance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// limma's fitFDist and squeezeVar give these to 17 digits; the polygamma functions and the
// Newton inverse agree to about 1e-8 relative, which bounds d0 and s0^2.
constexpr double kLimmaTolerance = 1e-7;

TEST(SqueezeVariance, FitsThePriorAsLimmaDoesIncludingAZeroVarianceAndOneDf) {
  const std::vector<double> s2 = {0.5, 1.2, 3.4, 0.05, 2.2, 0.9, 7.5, 1.1, 0.3, 1.6, 0, 2.8};
  const std::vector<double> df = {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 3, 3};
  const VariancePrior prior = fit_variance_prior(s2, df);
  EXPECT_NEAR(prior.s0_sq / 0.084360231578859593, 1.0, kLimmaTolerance);
  EXPECT_NEAR(prior.d0 / 0.627772686987498663, 1.0, kLimmaTolerance);

  // squeezeVar(s2, df)$var.post[c(1, 4, 11)]
  EXPECT_NEAR(posterior_variance(s2[0], df[0], prior) / 0.428075070641409205, 1.0, kLimmaTolerance);
  EXPECT_NEAR(posterior_variance(s2[3], df[3], prior) / 0.055945911380044448, 1.0, kLimmaTolerance);
  EXPECT_NEAR(posterior_variance(s2[10], df[10], prior) / 0.014598227017670587, 1.0,
              kLimmaTolerance);
}

TEST(SqueezeVariance, SharedVarianceGivesAnInfinitePriorAtTheMeanOfTheUsableGenes) {
  const double infinity = std::numeric_limits<double>::infinity();
  const VariancePrior alike = fit_variance_prior({1, 1.01, 0.99, 1.0}, {3, 3, 3, 3});
  EXPECT_EQ(alike.d0, infinity);
  EXPECT_DOUBLE_EQ(alike.s0_sq, 1.0);
  EXPECT_DOUBLE_EQ(posterior_variance(5.0, 3, alike), 1.0);

  // NaN, infinite and zero-df entries take no part: limma gives scale 3.
  const VariancePrior partly =
      fit_variance_prior({2, std::nan(""), infinity, 3, 4}, {2, 2, 2, 0, 2});
  EXPECT_EQ(partly.d0, infinity);
  EXPECT_DOUBLE_EQ(partly.s0_sq, 3.0);

  const VariancePrior none = fit_variance_prior({1, 2}, {0, 0});
  EXPECT_TRUE(std::isnan(none.s0_sq));
}

TEST(SqueezeVariance, AGeneWithoutResidualDegreesOfFreedomTakesThePrior) {
  const VariancePrior prior{4.0, 2.0};
  EXPECT_DOUBLE_EQ(posterior_variance(0.0, 0.0, prior), 2.0);
  EXPECT_DOUBLE_EQ(posterior_variance(6.0, 4.0, prior), 4.0);
}

}  // namespace
