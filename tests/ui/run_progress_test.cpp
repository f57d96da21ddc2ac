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

// ORLO's change falling from 1 by a factor of ten every `per_decade` iterations, one report a
// second.
void converge(RunProgress& progress, int iterations, int per_decade, double threshold = 1e-4) {
  for (int J = 1; J <= iterations; ++J) {
    progress.update(orlo(J, std::pow(10.0, -double(J - 1) / per_decade), threshold), J);
  }
}

TEST(RunProgress, OrloMovesByThePaceOfItsConvergenceTowardsTheThreshold) {
  // Falling a decade every 4 iterations from 1, it reaches 1e-4 after 17 iterations.
  RunProgress progress(true, false);
  progress.update(orlo(1, 1.0), 1.0);
  EXPECT_NEAR(progress.fraction(), 1.0 / 250, kTolerance);  // too early to tell: the cap's share
  EXPECT_FALSE(progress.seconds_left(1.0));
  converge(progress, 12, 4);
  // At 12 the change is 10^-2.75: 5 more iterations at the pace of iterations 7 to 12.
  EXPECT_NEAR(progress.fraction(), 12.0 / 17, 1e-9);
  ASSERT_TRUE(progress.seconds_left(12.0));
  EXPECT_NEAR(*progress.seconds_left(12.0), 5.0, 1e-9);  // a second per iteration
  EXPECT_NEAR(*progress.seconds_left(14.0), 3.0, 1e-9);  // counted down between reports
  EXPECT_EQ(progress.text(12.0), "ORLO iteration 12, about 0:05 left - 0:12 elapsed");

  // A change that grows again does not move the bar back.
  const double before = progress.fraction();
  progress.update(orlo(13, 10.0), 13.0);
  EXPECT_GE(progress.fraction(), before);
  // Below the threshold but not finished: almost full.
  progress.update(orlo(14, 1e-5), 14.0);
  EXPECT_NEAR(progress.fraction(), 0.99, kTolerance);
}

TEST(RunProgress, OrloReadsItsPaceFromTheLaterHalfOfTheRun) {
  // A fast fall over the first ten iterations and a slow one after: the later pace counts.
  RunProgress progress(true, false);
  for (int J = 1; J <= 40; ++J) {
    const double change = J <= 10 ? std::pow(10.0, -0.5 * (J - 1))           // down to 10^-4.5
                                  : std::pow(10.0, -4.5 - 0.05 * (J - 10));  // a decade in 20
    progress.update(orlo(J, change, 1e-7), J);
  }
  // At 40 the change is 10^-6: one decade left at 20 iterations a decade.
  EXPECT_NEAR(progress.fraction(), 40.0 / 60, 1e-9);
  EXPECT_NEAR(*progress.seconds_left(40.0), 20.0, 1e-9);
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
  converge(never, 50, 4, 0.0);
  EXPECT_NEAR(never.fraction(), 0.2, kTolerance);
  EXPECT_FALSE(never.seconds_left(50.0));
}

TEST(RunProgress, DukMovesByGenesAndBothEnginesShareTheBar) {
  RunProgress alone(false, true);
  alone.update(duk(250, 1000), 2.0);
  EXPECT_NEAR(alone.fraction(), 0.25, kTolerance);

  RunProgress both(true, true);
  both.update(orlo(1, 1.0), 1.0);
  both.update(orlo(9, 1e-5), 9.0);
  EXPECT_NEAR(both.fraction(), RunProgress::kOrloShare * 0.99, kTolerance);
  both.update(duk(500, 1000), 10.0);
  EXPECT_NEAR(both.fraction(), RunProgress::kOrloShare + 0.5 * (1 - RunProgress::kOrloShare),
              kTolerance);
  both.update(duk(1000, 1000), 11.0);
  EXPECT_NEAR(both.fraction(), 1.0, kTolerance);
}

TEST(RunProgress, DukEstimatesTheTimeLeftFromItsPaceOnceEnoughHasRun) {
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
}

TEST(ClockText, MinutesAndSecondsThenHours) {
  EXPECT_EQ(clock_text(0), "0:00");
  EXPECT_EQ(clock_text(59.4), "0:59");
  EXPECT_EQ(clock_text(61), "1:01");
  EXPECT_EQ(clock_text(3600 + 62), "1:01:02");
  EXPECT_EQ(clock_text(-3), "0:00");
}
