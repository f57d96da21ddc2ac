#include "numeric/bracket_minimum.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "numeric/numeric_fatal.h"
#include "support/test_files.h"

namespace {

// The worked abscissas below are printed to eight significant digits; a relative 5e-8 accepts
// that rounding but not the 6e-8 shift of cx that a double-precision parabola denominator gives.
constexpr double kPrintedDigits = 5e-8;
// The parabola's denominator is rounded to single precision (relative error up to 2^-24), which
// moves an extrapolated point off the exact extremum by up to 6e-8 of its step; 3e-7 covers the
// steps of about 5 used here.
constexpr double kSinglePrecisionStep = 3e-7;
// The extremum of the parabola through (t - 5)^2 at 0, 1 and 2.618034: 1 + 4 (q - r) / m with m
// the single-precision |q - r|; exact arithmetic would give 5.
constexpr double kExtrapolatedFive = 4.999999788867632;
// A few roundings of values near 5.
constexpr double kDoubleRounding = 1e-12;

// A one-variable function that records every abscissa it is evaluated at, in order.
struct TracedFunction {
  std::function<double(double)> f;
  std::vector<double> abscissas;

  double operator()(double t) {
    abscissas.push_back(t);
    return f(t);
  }
};

struct Bracket {
  double ax, bx, cx, fa, fb, fc;
  std::string diagnostics;
};

// Brackets from (ax, bx) with errno cleared first (unless told to leave it) and the diagnostics
// stream captured.
Bracket run_bracket(TracedFunction& traced, double ax, double bx, bool clear_errno = true) {
  Bracket bracket{ax, bx, 0, 0, 0, 0, {}};
  std::FILE* diagnostics = open_text("");
  if (clear_errno) errno = 0;
  bracket_minimum(bracket.ax, bracket.bx, bracket.cx, bracket.fa, bracket.fb, bracket.fc, traced,
                  diagnostics);
  bracket.diagnostics = read_stream(diagnostics);
  std::fclose(diagnostics);
  return bracket;
}

void expect_trace_prefix(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_GE(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "evaluation " << i + 1);
    EXPECT_NEAR(actual[i], expected[i], kPrintedDigits * std::fabs(expected[i]));
  }
}

// f(ax) = fa, f(bx) = fb, f(cx) = fc, fb <= fc and fb < fa: the returned triple brackets a
// minimum and every value goes with its abscissa.
void expect_bracket_holds(const Bracket& b, const std::function<double(double)>& f) {
  EXPECT_EQ(b.fa, f(b.ax));
  EXPECT_EQ(b.fb, f(b.bx));
  EXPECT_EQ(b.fc, f(b.cx));
  EXPECT_LE(b.fb, b.fc);
  EXPECT_LT(b.fb, b.fa);
}

double shifted_square(double t, double centre) { return (t - centre) * (t - centre); }

TEST(BracketMinimum, ReachesAQuadraticMinimumByOneExtrapolationInFiveEvaluations) {
  TracedFunction traced{[](double t) { return shifted_square(t, 5.0); }, {}};
  const Bracket b = run_bracket(traced, 0.0, 1.0);

  // 0, 1, the golden step, the parabola's extremum (beyond cx), one golden step past it.
  ASSERT_EQ(traced.abscissas.size(), 5u);
  expect_trace_prefix(traced.abscissas, {0.0, 1.0, 2.618034});
  EXPECT_NEAR(traced.abscissas[3], kExtrapolatedFive, kDoubleRounding);
  EXPECT_EQ(traced.abscissas[4], b.cx);
  EXPECT_NEAR(b.ax, 2.618034, kPrintedDigits * 2.618034);
  EXPECT_NEAR(b.bx, 5.0, kSinglePrecisionStep);
  EXPECT_NEAR(b.cx, 8.8541014, kPrintedDigits * 8.8541014);
  expect_bracket_holds(b, traced.f);
  EXPECT_EQ(b.diagnostics, "");
}

TEST(BracketMinimum, SwapsAnUphillStartSoTheSearchRunsDownhill) {
  TracedFunction traced{[](double t) { return shifted_square(t, -5.0); }, {}};
  const Bracket b = run_bracket(traced, 0.0, 1.0);

  expect_trace_prefix(traced.abscissas, {0.0, 1.0, -1.618034});
  EXPECT_NEAR(b.ax, -1.618034, kPrintedDigits * 1.618034);
  EXPECT_NEAR(b.bx, -5.0, kSinglePrecisionStep);
  EXPECT_LT(b.cx, b.bx);
  expect_bracket_holds(b, traced.f);
}

TEST(BracketMinimum, PullsTheLimitPointBackFromAnUndefinedRegionAndWarnsOnceInsideTheBracket) {
  // -t is undefined (EDOM) beyond 2.9.
  TracedFunction traced{[](double t) {
                          if (t > 2.9) errno = EDOM;
                          return -t;
                        },
                        {}};
  const Bracket b = run_bracket(traced, 0.0, 1.0);

  // The straight line puts the parabola's extremum at infinity: the limit 162.8034, then
  // pulled back by k = 1/3, 1/9, 1/27, 1/81, 1/243 of it.
  const std::vector<double> expected = {0.0,       1.0,       2.618034,  162.8034, 54.934467,
                                        18.978156, 6.9927185, 2.9975728, 1.6658576};
  EXPECT_EQ(traced.abscissas.size(), expected.size());
  expect_trace_prefix(traced.abscissas, expected);
  EXPECT_EQ(b.diagnostics, "trouble: u is less than cx\n");
  EXPECT_EQ(b.ax, 1.0);
  EXPECT_NEAR(b.bx, 2.618034, kPrintedDigits * 2.618034);
  EXPECT_NEAR(b.cx, 1.6658576, kPrintedDigits * 1.6658576);
  EXPECT_LT(b.fb, b.fa);
  EXPECT_LT(b.fb, b.fc);
  EXPECT_EQ(b.fc, -b.cx);
}

TEST(BracketMinimum, PullsBxTowardsZeroByOneThirdThenOneNinthWhileTheStartIsUndefined) {
  // Undefined at the second and third evaluations (bx = 1 and 1/3), defined at 1/27.
  int calls = 0;
  TracedFunction traced{[&calls](double t) {
                          ++calls;
                          if (calls == 2 || calls == 3) errno = EDOM;
                          return shifted_square(t, 5.0);
                        },
                        {}};
  const Bracket b = run_bracket(traced, 0.0, 1.0);

  // Adjacent doubles: the pull-back multiplies by 1/3 and then by 1/9.
  const double kRounding = 4 * std::numeric_limits<double>::epsilon();
  ASSERT_GE(traced.abscissas.size(), 5u);
  EXPECT_NEAR(traced.abscissas[2], 1.0 / 3.0, kRounding);
  EXPECT_NEAR(traced.abscissas[3], 1.0 / 27.0, kRounding);
  // The first golden step starts from the pulled-back bx.
  EXPECT_NEAR(traced.abscissas[4], 1.0 / 27.0 + 1.618034 / 27.0, kRounding);
  EXPECT_NEAR(b.bx, 5.0, kSinglePrecisionStep);
  expect_bracket_holds(b, traced.f);
}

TEST(BracketMinimum, CountsADomainErrorLeftByEarlierWorkAgainstTheStartPair) {
  TracedFunction traced{[](double t) { return shifted_square(t, 5.0); }, {}};
  errno = EDOM;
  const Bracket b = run_bracket(traced, 0.0, 1.0, /*clear_errno=*/false);

  ASSERT_GE(traced.abscissas.size(), 4u);
  EXPECT_NEAR(traced.abscissas[2], 1.0 / 3.0, 4 * std::numeric_limits<double>::epsilon());
  EXPECT_NEAR(traced.abscissas[3], (1.0 + 1.618034) / 3.0,
              4 * std::numeric_limits<double>::epsilon());
  expect_bracket_holds(b, traced.f);
}

TEST(BracketMinimum, RetriesAnUndefinedExtrapolationWithShorterGoldenSteps) {
  // The minimum at 5 lies past the edge 4.9 of the defined region, so the extrapolated point 5
  // is undefined: a golden step from cx instead (5.236068, undefined too), then g = 1
  // (4.236068). That point is lower, so it becomes cx and the golden step from it is retried
  // with g = 1, 1/GOLD, 1/GOLD^2.
  TracedFunction traced{[](double t) {
                          if (t > 4.9) errno = EDOM;
                          return shifted_square(t, 5.0);
                        },
                        {}};
  const Bracket b = run_bracket(traced, 0.0, 1.0);

  expect_trace_prefix(traced.abscissas, {0.0, 1.0, 2.618034, kExtrapolatedFive, 5.236068, 4.236068,
                                         6.854102, 5.854102, 5.236068, 4.854102});
  EXPECT_LE(b.cx, 4.9);
  EXPECT_LE(b.bx, 4.9);
  expect_bracket_holds(b, traced.f);
}

TEST(BracketMinimum, LetsADomainErrorOfTheUncheckedInsidePointReachTheNextGoldenRetry) {
  // Scripted values: (t - 2)^2 at the first three points puts the parabola's extremum inside
  // (bx, cx); there the value lies between fc and fb and errno is set. The golden step that
  // follows is defined, yet the left-over EDOM makes it retry once with g = 1.
  int calls = 0;
  TracedFunction traced{[&calls](double t) {
                          ++calls;
                          if (calls <= 3) return shifted_square(t, 2.0);
                          if (calls == 4) {
                            errno = EDOM;
                            return 0.5;
                          }
                          if (calls == 5) return 0.2;
                          if (calls == 6) return 0.1;
                          return 1.0;
                        },
                        {}};
  const Bracket b = run_bracket(traced, 0.0, 1.0);

  ASSERT_GE(traced.abscissas.size(), 6u);
  EXPECT_NEAR(traced.abscissas[3], 2.0, 1e-6);
  expect_trace_prefix({traced.abscissas[4], traced.abscissas[5]}, {5.236068, 4.236068});
  EXPECT_EQ(b.ax, 1.0 + 1.618034);
  EXPECT_NEAR(b.bx, 4.236068, kPrintedDigits * 4.236068);
  EXPECT_EQ(b.fb, 0.1);
}

TEST(BracketMinimum, StopsAtANotANumberAndReturnsTheCurrentTriple) {
  TracedFunction traced{[](double t) {
                          return t > 2.0 ? std::numeric_limits<double>::quiet_NaN()
                                         : shifted_square(t, 5.0);
                        },
                        {}};
  const Bracket b = run_bracket(traced, 0.0, 1.0);

  EXPECT_EQ(traced.abscissas.size(), 3u);
  EXPECT_EQ(b.ax, 0.0);
  EXPECT_EQ(b.bx, 1.0);
  EXPECT_EQ(b.cx, 1.0 + 1.618034);
  EXPECT_TRUE(std::isnan(b.fc));
}

TEST(BracketMinimum, FloorsTheParabolaDenominatorAtTinyWithTheSignOfQMinusR) {
  // Scripted values at 0, 1 and cx = 2.618034 chosen so that q - r takes a set value; the next
  // abscissa shows the denominator the extrapolation used. Every later value is 1, which ends
  // the search.
  const double cx = 1.0 + 1.618034;
  struct Case {
    const char* name;
    double fb;
    double q_minus_r;  // 0 means collinear values (-t), for an exact zero
    double next_abscissa;
    double tolerance;
  };
  const Case cases[] = {
      // Zero counts as positive: +TINY sends the extremum to +infinity, so the limit is taken.
      {"zero", -1.0, 0.0, 162.8034, kPrintedDigits * 162.8034},
      // +TINY in single precision (9.999999682655225e-21) puts the extremum just inside
      // (bx, cx); a double 1e-20 would move it by 30 ulps, the raw 1e-30 to about 2118.
      {"positive below tiny", -1e-27, 1e-30, 1.000000211753408,
       4 * std::numeric_limits<double>::epsilon()},
      // -TINY puts the extremum just below bx, on the uphill side: a plain golden step.
      {"negative below tiny", -1e-27, -1e-30, cx + 1.618034 * (cx - 1.0), 1e-12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // fa = 0; q = (bx - cx) * fb and r = fb - fc, so fc = fb - (q - (q - r)).
    const double q = (1.0 - cx) * c.fb;
    const double fc = c.q_minus_r == 0.0 ? -cx : c.fb - (q - c.q_minus_r);
    const double scripted[] = {0.0, c.fb, fc};
    int calls = 0;
    TracedFunction traced{[&](double) { return calls < 3 ? scripted[calls++] : 1.0; }, {}};
    run_bracket(traced, 0.0, 1.0);

    ASSERT_GE(traced.abscissas.size(), 4u);
    EXPECT_NEAR(traced.abscissas[3], c.next_abscissa, c.tolerance);
  }
}

TEST(BracketMinimum, EndsTheRunWhenTheObjectiveIsUndefinedAllTheWayBackToTheStart) {
  // Without this end the pull-back of bx would reach 0 and evaluate it for ever.
  auto undefined = [](double) {
    errno = EDOM;
    return std::nan("");
  };
  double ax = 0.0, bx = 1.0, cx, fa, fb, fc;
  std::FILE* diagnostics = std::tmpfile();
  errno = 0;
  try {
    bracket_minimum(ax, bx, cx, fa, fb, fc, undefined, diagnostics);
    ADD_FAILURE() << "bracket_minimum returned";
  } catch (const NumericFatal& fatal) {
    EXPECT_EQ(fatal.message(), "Objective undefined at every point tried in bracket_minimum");
  }
  std::fclose(diagnostics);
  errno = 0;
}

}  // namespace
