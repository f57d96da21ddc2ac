/*
 * Compares upper-tail probabilities with R's reference points, then pins the results at zero,
 * below it and for NaN.
 */
#include "statistics/chi_square_p_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ChiSquareUpperTail, GivesTheKnownPointsOfOneDegreeOfFreedom) {
  // qchisq(c(0.05, 0.001, 1e-10), 1, lower.tail = FALSE) in R, to 17 digits.
  EXPECT_NEAR(chi_square_1_upper_tail(3.84145882069412), 0.05, 1e-15);
  EXPECT_NEAR(chi_square_1_upper_tail(10.8275661706627), 0.001, 1e-16);
  // Dividing by 1e-10 makes the tolerance relative; an absolute 1e-12 would let a 1% error pass.
  EXPECT_NEAR(chi_square_1_upper_tail(41.821456364761296) / 1e-10, 1.0, 1e-12);
  EXPECT_EQ(chi_square_1_upper_tail(0.0), 1.0);
  EXPECT_EQ(chi_square_1_upper_tail(-1.0), 1.0);
  EXPECT_TRUE(std::isnan(chi_square_1_upper_tail(kNaN)));
}

}  // namespace
