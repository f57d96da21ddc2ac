#include "statistics/distribution_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The references are R's digamma, trigamma, psigamma(x, 2), limma's trigammaInverse, pt and
// pbeta, printed to 17 digits. The series and the continued fraction are accurate to a few
// units in the last place; 1e-12 relative leaves room for the shifts of the recurrences.
constexpr double kRelativeTolerance = 1e-12;
// With 1e5 degrees of freedom the prefactor is a difference of two log-gamma values near 1e6,
// which keeps about ten digits: more than the six a p-value is printed with.
constexpr double kLargeDfTolerance = 1e-9;
// trigamma_inverse stops at a relative step of 1e-8, as limma's does.
constexpr double kInverseTolerance = 1e-8;

void expect_relative(double actual, double expected, double tolerance) {
  EXPECT_NEAR(actual / expected, 1.0, tolerance)
      << "actual " << actual << ", expected " << expected;
}

TEST(DistributionMath, PolygammaFunctionsMatchR) {
  struct Case {
    double x, digamma, trigamma, tetragamma;
  };
  const std::vector<Case> cases = {
      {0.3, -3.50252422220013226, 1.2245364546107732e+01, -7.5272536588726027e+01},
      {1.0, -0.57721566490153231, 1.6449340668482264e+00, -2.4041138063191885e+00},
      {2.5, 0.70315664064524341, 4.9035775610023491e-01, -2.3620405164172742e-01},
      {7.0, 1.87278433509846742, 1.5354517795933750e-01, -2.3530472985855231e-02},
      {30.0, 3.38443813268552507, 3.3895060357739940e-02, -1.1487652037285997e-03},
      {1e4, 9.21029037114285032, 1.0000500016666658e-04, -1.0001000049999982e-08},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    expect_relative(digamma(c.x), c.digamma, kRelativeTolerance);
    expect_relative(trigamma(c.x), c.trigamma, kRelativeTolerance);
    expect_relative(tetragamma(c.x), c.tetragamma, kRelativeTolerance);
  }
  EXPECT_TRUE(std::isnan(digamma(0.0)));
  EXPECT_TRUE(std::isnan(trigamma(-1.0)));
}

TEST(DistributionMath, TrigammaInverseMatchesLimmaAndInvertsTrigamma) {
  const std::vector<std::pair<double, double>> cases = {{1e-7, 1e7},
                                                        {0.01, 1.0049916668194319e+02},
                                                        {0.5, 2.4599529483523073e+00},
                                                        {3.0, 6.7547810528137009e-01},
                                                        {50.0, 1.4337981235286149e-01},
                                                        {1e8, 1e-4}};
  for (const auto& [y, x] : cases) {
    SCOPED_TRACE(y);
    expect_relative(trigamma_inverse(y), x, kInverseTolerance);
    expect_relative(trigamma(trigamma_inverse(y)), y, 10 * kInverseTolerance);
  }
}

TEST(DistributionMath, StudentTTailsMatchRIncludingFractionalAndHugeDegreesOfFreedom) {
  struct Case {
    double t, df, p;
  };
  const std::vector<Case> cases = {
      {0.5, 3, 0.65144796484815103987},        {2, 3, 0.13932596855884313292},
      {5, 3, 0.01539243807330229613},          {40, 3, 0.00003438068078915854},
      {-2, 3, 0.13932596855884313292},         {0.5, 1e5 + 0.5, 6.1707617764891731e-01},
      {2, 1e5 + 0.5, 4.5502963444008664e-02},  {5, 1e5 + 0.5, 5.7427016302578615e-07},
      {12, 1e5 + 0.5, 3.7445048298294807e-33}, {2, 1.5, 0.224188330356051096},
      {8, 1.5, 0.032918350940906824},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t << ", df " << c.df);
    expect_relative(t_two_sided_p(c.t, c.df), c.p,
                    c.df > 1000 ? kLargeDfTolerance : kRelativeTolerance);
  }
  EXPECT_EQ(t_two_sided_p(0.0, 4), 1.0);
  EXPECT_NEAR(t_two_sided_p(1.959963984540054, std::numeric_limits<double>::infinity()), 0.05,
              1e-15);
  EXPECT_TRUE(std::isnan(t_two_sided_p(std::nan(""), 4)));
}

TEST(DistributionMath, IncompleteBetaMatchesROnBothSidesOfTheMean) {
  expect_relative(incomplete_beta(0.2, 2.5, 0.5), 0.0065662718275630054, kRelativeTolerance);
  expect_relative(incomplete_beta(0.7, 2.5, 0.5), 0.2031106637200546516, kRelativeTolerance);
  expect_relative(incomplete_beta(0.999, 2.5, 0.5), 0.9463423453081865055, kRelativeTolerance);
  EXPECT_EQ(incomplete_beta(0.0, 2, 3), 0.0);
  EXPECT_EQ(incomplete_beta(1.0, 2, 3), 1.0);
}

}  // namespace
