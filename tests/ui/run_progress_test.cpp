#include "ui/run_progress.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ProgressReport orlo(int done, double change, double threshold = 1e-4) {
  return {ProgressReport::Engine::kOrlo, done, 250, change, threshold, 7};
}

ProgressReport duk(int done, int total) { return {ProgressReport::Engine::kDuk, done, total}; }

// Fractions are ratios of logarithms and counts; this is far below a bar step of 1/250.
constexpr double kTolerance = 1e-12;

}  // namespace

TEST(RunProgress, OrloMovesByTheLogRatioOfItsChangeToTheThreshold) {
  RunProgress progress(true, false);
  EXPECT_FALSE(progress.engine_fraction());
  progress.update(orlo(1, 1e0), 1.0);
  EXPECT_NEAR(progress.fraction(), 1.0 / 250, kTolerance);  // the cap's share, not less
  progress.update(orlo(8, 1e-2), 8.0);
  EXPECT_NEAR(progress.fraction(), 0.5, kTolerance);  // half way from 1 to 1e-4 on a log scale
  progress.update(orlo(9, 1e-3), 9.0);
  EXPECT_NEAR(progress.fraction(), 0.75, kTolerance);
  // A change that grows again does not move the bar back.
  progress.update(orlo(10, 1e-1), 10.0);
  EXPECT_NEAR(progress.fraction(), 0.75, kTolerance);
  // Below the threshold but not finished: almost full.
  progress.update(orlo(11, 1e-5), 11.0);
  EXPECT_NEAR(progress.fraction(), 0.99, kTolerance);
}

TEST(RunProgress, OrloIsHeldBackByItsMinimumIterationsAndNeverBehindItsCap) {
  RunProgress progress(true, false);
  progress.update(orlo(1, 1.0), 1.0);
  progress.update(orlo(2, 1e-6), 2.0);  // converged at once, but seven iterations are the least
  EXPECT_NEAR(progress.fraction(), 2.0 / 7, kTolerance);

  RunProgress slow(true, false);
  slow.update(orlo(1, 1.0), 1.0);
  slow.update(orlo(125, 0.99), 125.0);  // hardly converging: half of the 250 iterations used
  EXPECT_NEAR(slow.fraction(), 0.5, kTolerance);

  // A threshold of zero is never reached: only the cap counts.
  RunProgress never(true, false);
  never.update(orlo(1, 1.0, 0.0), 1.0);
  never.update(orlo(50, 1e-9, 0.0), 50.0);
  EXPECT_NEAR(never.fraction(), 0.2, kTolerance);
}

TEST(RunProgress, DukMovesByGenesAndBothEnginesShareTheBar) {
  RunProgress alone(false, true);
  alone.update(duk(250, 1000), 2.0);
  EXPECT_NEAR(alone.fraction(), 0.25, kTolerance);

  RunProgress both(true, true);
  both.update(orlo(1, 1.0), 1.0);
  both.update(orlo(9, 1e-4), 9.0);
  EXPECT_NEAR(both.fraction(), RunProgress::kOrloShare * 0.99, kTolerance);
  both.update(duk(500, 1000), 10.0);
  EXPECT_NEAR(both.fraction(), RunProgress::kOrloShare + 0.5 * (1 - RunProgress::kOrloShare),
              kTolerance);
  both.update(duk(1000, 1000), 11.0);
  EXPECT_NEAR(both.fraction(), 1.0, kTolerance);
}

TEST(RunProgress, EstimatesTheTimeLeftOnceEnoughHasRun) {
  RunProgress progress(false, true);
  EXPECT_EQ(progress.text(3.0), "0:03 elapsed");
  progress.update(duk(10, 1000), 5.0);
  EXPECT_FALSE(progress.seconds_left(6.0));  // 1 % done: too early to tell
  EXPECT_EQ(progress.text(6.0), "DUK gene 10 of 1000 - 0:06 elapsed");
  // From gene 10 at 5 s to gene 510 at 15 s: 50 genes a second, 490 genes to go.
  progress.update(duk(510, 1000), 15.0);
  ASSERT_TRUE(progress.seconds_left(15.0));
  EXPECT_NEAR(*progress.seconds_left(15.0), 9.8, 1e-9);
  EXPECT_EQ(progress.text(15.0), "DUK gene 510 of 1000, about 0:10 left - 0:15 elapsed");

  RunProgress orlo_progress(true, false);
  orlo_progress.update(orlo(1, 1.0), 30.0);
  EXPECT_FALSE(orlo_progress.seconds_left(30.0));  // one iteration tells no pace
  orlo_progress.update(orlo(8, 1e-2), 80.0);       // half way after 80 s
  EXPECT_NEAR(*orlo_progress.seconds_left(80.0), 80.0, 1e-9);
  EXPECT_EQ(orlo_progress.text(80.0), "ORLO iteration 8, about 1:20 left - 1:20 elapsed");
}

TEST(ClockText, MinutesAndSecondsThenHours) {
  EXPECT_EQ(clock_text(0), "0:00");
  EXPECT_EQ(clock_text(59.4), "0:59");
  EXPECT_EQ(clock_text(61), "1:01");
  EXPECT_EQ(clock_text(3600 + 62), "1:01:02");
  EXPECT_EQ(clock_text(-3), "0:00");
}
