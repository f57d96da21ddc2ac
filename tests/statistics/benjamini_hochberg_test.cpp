/*
 * Runs benjamini_hochberg over a table of p-value vectors and compares each result by position
 * with R's, so adjusted values must come back in input order, not in rank order.
 */
#include "statistics/benjamini_hochberg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The reference values are R's, printed with 15 significant digits.
constexpr double kReferenceTolerance = 1e-14;

TEST(BenjaminiHochberg, MatchesRsPAdjustWithTiesNaNAndTheCapAtOne) {
  struct Case {
    const char* what;
    std::vector<double> p;
    std::vector<double> expected;  // p.adjust(p, "BH") in R
  };
  // In the first case 0.03 has rank 2 of 5 and scales to 0.075, but takes the smaller 0.04 * 5 / 3
  // = 0.0667 from the next rank.
  const std::vector<Case> cases = {
      {"distinct",
       {0.01, 0.04, 0.03, 0.2, 0.5},
       {0.05, 0.0666666666666667, 0.0666666666666667, 0.25, 0.5}},
      {"ties share the adjusted value",
       {0.02, 0.02, 0.9, 0.001},
       {0.0266666666666667, 0.0266666666666667, 0.9, 0.004}},
      {"capped at one", {0.8, 0.9, 0.95}, {0.95, 0.95, 0.95}},
      {"NaN takes no rank", {0.01, kNaN, 0.04}, {0.02, kNaN, 0.04}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> adjusted = benjamini_hochberg(c.p);
    ASSERT_EQ(adjusted.size(), c.expected.size());
    for (std::size_t i = 0; i < adjusted.size(); ++i) {
      // NaN compares unequal even to itself, so EXPECT_NEAR would fail on a correct NaN.
      if (std::isnan(c.expected[i])) {
        EXPECT_TRUE(std::isnan(adjusted[i])) << "gene " << i;
      } else {
        EXPECT_NEAR(adjusted[i], c.expected[i], kReferenceTolerance) << "gene " << i;
      }
    }
  }
}

}  // namespace
