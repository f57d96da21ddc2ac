#include "statistics/exchange_calibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

std::vector<Dye> dyes_of(const std::string& letters) {
  std::vector<Dye> dyes;
  for (const char c : letters) dyes.push_back(c == '3' ? Dye::cy3 : Dye::cy5);
  return dyes;
}

TEST(BalancedExchanges, SwapHalfOfEachDyeOnceAndNeedFourPairsWithEvenDyes) {
  using Exchanges = std::vector<std::vector<int>>;
  EXPECT_EQ(balanced_exchanges(dyes_of("3535")), (Exchanges{{0, 1}, {0, 3}}));
  EXPECT_EQ(balanced_exchanges(dyes_of("5353")), (Exchanges{{0, 1}, {0, 3}}));
  EXPECT_EQ(balanced_exchanges(dyes_of("3333")), (Exchanges{{0, 1}, {0, 2}, {0, 3}}));
  EXPECT_TRUE(balanced_exchanges(dyes_of("353")).empty());
  EXPECT_TRUE(balanced_exchanges(dyes_of("35")).empty());
  EXPECT_TRUE(balanced_exchanges(dyes_of("33353")).empty());
  EXPECT_TRUE(balanced_exchanges({}).empty());
  EXPECT_EQ(balanced_exchanges(dyes_of("35353535")).size(), 18u);  // 6 x 6 / 2
}

TEST(BalancedExchanges, ManyPairsGiveAFixedCappedSetOfDistinctBalancedExchanges) {
  const std::vector<Dye> dyes = dyes_of("353535353535");  // 20 x 20 / 2 = 200 exchanges
  const auto exchanges = balanced_exchanges(dyes);
  EXPECT_EQ(exchanges.size(), static_cast<std::size_t>(kMaxExchanges));
  EXPECT_EQ(exchanges, balanced_exchanges(dyes));
  for (const auto& swapped : exchanges) {
    EXPECT_EQ(swapped.front(), 0);  // one of each mirror pair
    const auto cy3 = std::count_if(swapped.begin(), swapped.end(),
                                   [&dyes](int j) { return dyes[j] == Dye::cy3; });
    EXPECT_EQ(cy3, 3);
    EXPECT_EQ(swapped.size(), 6u);
  }
}

TEST(CalibratedPValue, IsTheNullShareAboveTheTailAndAPowerLawBelowIt) {
  // A null sample of 1000 values u_k = k / 1000: calibrated p-values equal u, also in the tail
  // (the power law through the 20th and 200th values has exponent 1).
  std::vector<double> null_sorted;
  for (int k = 1; k <= 1000; ++k) null_sorted.push_back(k / 1000.0);
  EXPECT_DOUBLE_EQ(calibrated_p_value(0.5, null_sorted), 0.5);
  EXPECT_DOUBLE_EQ(calibrated_p_value(1.0, null_sorted), 1.0);
  EXPECT_NEAR(calibrated_p_value(0.001, null_sorted), 0.001, 1e-15);
  EXPECT_NEAR(calibrated_p_value(1e-9, null_sorted), 1e-9, 1e-22);

  // A null sample whose tail is ten times too heavy: p = 10 u there, and the order is kept.
  std::vector<double> heavy;
  for (int k = 1; k <= 1000; ++k) heavy.push_back(k / 10000.0);
  EXPECT_NEAR(calibrated_p_value(1e-6, heavy), 1e-5, 1e-18);
  EXPECT_LT(calibrated_p_value(1e-8, heavy), calibrated_p_value(1e-7, heavy));
  EXPECT_TRUE(std::isnan(calibrated_p_value(0.5, {})));
}

}  // namespace
