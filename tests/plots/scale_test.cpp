/*
 * Checks how an axis places values between 0 and 1, linearly or by logarithm, how zooming and
 * panning derive a new axis from an old one, how a range is chosen for data, and where ticks fall
 * on it. The tests build a Scale from its low end, high end and log flag, or get one from
 * scale_for, and then question it through to_unit, from_unit and shows. Computed positions are
 * compared within kTight, since logarithms and divisions leave round-off.
 */
#include "plots/scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Round-off of a few operations on values of order one.
constexpr double kTight = 1e-12;

std::vector<std::string> labels(const std::vector<Tick>& ticks) {
  std::vector<std::string> texts;
  for (const Tick& tick : ticks) texts.push_back(tick.label);
  return texts;
}
}  // namespace

TEST(Scale, PlacesValuesLinearlyOrByTheirLogarithm) {
  const Scale linear{-2.0, 6.0, false};
  EXPECT_NEAR(linear.to_unit(-2.0), 0.0, kTight);
  EXPECT_NEAR(linear.to_unit(2.0), 0.5, kTight);
  EXPECT_NEAR(linear.from_unit(0.25), 0.0, kTight);
  const Scale log{10.0, 10000.0, true};
  // The axis spans three decades and 100 lies one decade in: (2 - 1) / (4 - 1) = 1/3.
  EXPECT_NEAR(log.to_unit(100.0), 1.0 / 3.0, kTight);
  EXPECT_NEAR(log.from_unit(2.0 / 3.0), 1000.0, 1e-9);
  // What a log axis cannot show has no place at all.
  EXPECT_TRUE(std::isnan(log.to_unit(0.0)));
  EXPECT_TRUE(std::isnan(log.to_unit(-5.0)));
  EXPECT_TRUE(std::isnan(linear.to_unit(kNaN)));
  EXPECT_FALSE(log.shows(0.0));
  EXPECT_TRUE(log.shows(10.0));
  EXPECT_FALSE(linear.shows(6.5));
}

TEST(Scale, ZoomKeepsTheAnchorInPlaceAndPanMovesByUnits) {
  for (const bool log : {false, true}) {
    SCOPED_TRACE(log ? "log" : "linear");
    const Scale scale = log ? Scale{1.0, 1e4, true} : Scale{0.0, 10.0, false};
    const double anchor_value = scale.from_unit(0.3);
    const Scale zoomed = scale.zoomed(2.0, 0.3);
    EXPECT_NEAR(zoomed.to_unit(anchor_value), 0.3, kTight);
    EXPECT_NEAR(zoomed.to_unit(zoomed.high) - zoomed.to_unit(zoomed.low), 1.0, kTight);
    // Measured on the old scale, a zoom by 2 leaves half the span; on its own scale the zoomed
    // range spans 1.
    EXPECT_NEAR(scale.to_unit(zoomed.high) - scale.to_unit(zoomed.low), 0.5, kTight);
    const Scale panned = scale.panned(0.25);
    EXPECT_NEAR(scale.to_unit(panned.low), 0.25, kTight);
    EXPECT_NEAR(scale.to_unit(panned.high), 1.25, kTight);
  }
}

TEST(Scale, RangeCoversTheValuesWithAMarginAndSurvivesEmptyAndSingleInputs) {
  const Scale linear = scale_for({0.0, 10.0, kNaN, kInf}, false);
  // The margin is 4% of the span on each side, 0.04 * 10 = 0.4. NaN and infinity must not take
  // part, or the range would not be finite.
  EXPECT_NEAR(linear.low, -0.4, kTight);
  EXPECT_NEAR(linear.high, 10.4, kTight);
  const Scale log = scale_for({10.0, 1000.0, 0.0, -1.0}, true);
  // The same 4% applies to decades: the span from 1 to 3 gives 0.08. Zero and -1 have no logarithm
  // and are left out.
  EXPECT_NEAR(std::log10(log.low), 1.0 - 0.08, kTight);
  EXPECT_NEAR(std::log10(log.high), 3.0 + 0.08, kTight);
  const Scale one = scale_for({5.0}, false);
  // A single value has no span to take a margin from, so it gets one unit on each side, or half a
  // decade on a log axis.
  EXPECT_EQ(one.low, 4.0);
  EXPECT_EQ(one.high, 6.0);
  const Scale one_log = scale_for({100.0}, true);
  EXPECT_NEAR(std::log10(one_log.low), 1.5, kTight);
  EXPECT_NEAR(std::log10(one_log.high), 2.5, kTight);
  // With no usable value the range falls back to a high end of 1, or to 1..10 on a log axis.
  EXPECT_EQ(scale_for({}, false).high, 1.0);
  EXPECT_EQ(scale_for({kNaN}, true).low, 1.0);
  EXPECT_EQ(scale_for({kNaN}, true).high, 10.0);
}

TEST(Ticks, FallOnRoundNumbersWithTheDecimalsTheStepNeeds) {
  const struct {
    Scale scale;
    // A target, not a strict limit: -3 to 0 with 3 gives four ticks. On a log axis it widens the
    // step, so 1e-9 to 1e9 with 5 takes every fourth decade. The range 20 to 80 holds no power of
    // ten and gets even steps of 20.
    int most;
    std::vector<std::string> labels;
  } cases[] = {
      {{-0.4, 10.4, false}, 8, {"0", "2", "4", "6", "8", "10"}},
      {{-1.05, 1.05, false}, 6, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
      {{0.01, 0.049, false}, 4, {"0.01", "0.02", "0.03", "0.04"}},
      {{-3.0, 0.0, false}, 3, {"-3", "-2", "-1", "0"}},
      {{5.0, 95000.0, true}, 8, {"10", "100", "1000", "10000"}},
      {{0.5, 2e6, true}, 8, {"1", "10", "100", "1000", "10000", "100000", "1e6"}},
      {{1e-9, 1e9, true}, 5, {"1e-9", "1e-5", "0.1", "1000", "1e7"}},
      {{20.0, 80.0, true}, 4, {"20", "40", "60", "80"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.scale.low) + ".." + std::to_string(row.scale.high));
    const std::vector<Tick> ticks = ticks_for(row.scale, row.most);
    EXPECT_EQ(labels(ticks), row.labels);
    for (const Tick& tick : ticks) EXPECT_TRUE(row.scale.shows(tick.value)) << tick.label;
  }
}
