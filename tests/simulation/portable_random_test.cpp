#include "simulation/portable_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

TEST(PortableRandom, GivesTheReferenceSequenceOfXoshiro256StarStarSeededBySplitmix64) {
  // Computed by an independent implementation of the two published algorithms; a change here
  // changes every simulated file.
  struct Case {
    std::uint64_t seed;
    std::uint64_t first[3];
  };
  const Case cases[] = {
      {1, {0xb3f2af6d0fc710c5ULL, 0x853b559647364ceaULL, 0x92f89756082a4514ULL}},
      {0, {0x99ec5f36cb75f2b4ULL, 0xbf6e1f784956452aULL, 0x1a5f849d4933e6e0ULL}},
      {12345, {0xbe6a36374160d49bULL, 0x214aaa0637a688c6ULL, 0xf69d16de9954d388ULL}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    PortableRandom random(c.seed);
    for (std::uint64_t expected : c.first) EXPECT_EQ(random.next(), expected);
  }
}

TEST(PortableRandom, DrawsUniformAndBoundedValuesInTheirRanges) {
  PortableRandom random(3);
  std::vector<int> counts(7, 0);
  constexpr int kDraws = 70000;
  for (int n = 0; n < kDraws; ++n) {
    const double u = random.uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    const std::uint64_t k = random.below(7);
    ASSERT_LT(k, 7u);
    ++counts[k];
  }
  // Each count is binomial(70000, 1/7): sd about 93, so 5 sd is 465.
  constexpr int kCountTolerance = 465;
  for (int count : counts) EXPECT_NEAR(count, kDraws / 7, kCountTolerance);
  EXPECT_EQ(random.below(1), 0u);
}

TEST(PortableRandom, NormalSamplerHasTheMomentsAndTailsOfAStandardNormal) {
  PortableRandom random(11);
  constexpr int kDraws = 200000;
  double sum = 0.0, sum_squares = 0.0, sum_fourth = 0.0;
  int beyond_two = 0;
  for (int n = 0; n < kDraws; ++n) {
    const double z = random.normal();
    sum += z;
    sum_squares += z * z;
    sum_fourth += z * z * z * z;
    if (std::fabs(z) > 2.0) ++beyond_two;
  }
  const double mean = sum / kDraws;
  const double variance = sum_squares / kDraws - mean * mean;
  // Standard errors at 200000 draws: mean 0.0022, variance 0.0032, fourth moment 0.024, share
  // beyond 2 sd 0.00047; each tolerance is about 5 of them.
  EXPECT_NEAR(mean, 0.0, 0.011);
  EXPECT_NEAR(variance, 1.0, 0.016);
  EXPECT_NEAR(sum_fourth / kDraws, 3.0, 0.12);
  EXPECT_NEAR(static_cast<double>(beyond_two) / kDraws, 0.0455, 0.0025);
}

TEST(PortableRandom, LogAndExpAgreeWithTheLibraryToAFewUnitsInTheLastPlace) {
  // Our functions need not match the library bit for bit (that is why they exist), only be as
  // accurate: 4 units in the last place covers both our error and the library's.
  constexpr double kUlps = 4.0;
  for (double x : {1e-300, 1e-10, 0.001, 0.3, 0.7071, 0.99999, 1.0, 1.00001, 1.5, 2.0, 30.0,
                   30000.0, 1e10, 1e300}) {
    SCOPED_TRACE(x);
    const double expected = std::log(x);
    const double ulp = std::fabs(std::nextafter(expected, INFINITY) - expected);
    EXPECT_NEAR(portable_log(x), expected, kUlps * (expected == 0.0 ? 1e-300 : ulp));
  }
  for (double x : {-690.0, -20.0, -1.0, -1e-8, 0.0, 1e-8, 0.3466, 0.5, 0.6931, 1.0, 2.0794, 10.3,
                   100.0, 690.0}) {
    SCOPED_TRACE(x);
    const double expected = std::exp(x);
    const double ulp = std::fabs(std::nextafter(expected, INFINITY) - expected);
    EXPECT_NEAR(portable_exp(x), expected, kUlps * ulp);
  }
}
