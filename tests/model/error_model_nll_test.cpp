#include "model/error_model_nll.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/model_test_data.h"

namespace {

using Point = std::array<double, 6>;  // one-based parameter vector, entry 0 unused

// The worked values are given to ten decimals, so they hold to 1e-10 and no closer.
constexpr double kWorkedValueTolerance = 1e-10;

// A workspace over one data set; the replicate values are residuals.
struct Fixture {
  ExpressionData data;
  FitWorkspace ws;

  Fixture(const std::vector<TestGene>& genes, std::vector<float> mu_x, std::vector<float> mu_y)
      : data(make_expression_data(genes)) {
    ws.data = &data;
    ws.mu_x = std::move(mu_x);
    ws.mu_y = std::move(mu_y);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
};

// Four genes with 3, 2, 1 and 4 replicates, means from 0.5 to 10, residuals of both signs.
Fixture small_data_set() {
  return Fixture({{{0.3f, -0.2f, 0.1f}, {0.25f, -0.4f, 0.05f}},
                  {{1.1f, -0.7f}, {0.6f, -1.2f}},
                  {{-0.15f}, {0.2f}},
                  {{2.0f, -1.5f, 0.5f, -0.9f}, {1.4f, -2.2f, 0.8f, 0.3f}}},
                 {1.5f, 4.0f, 0.5f, 8.0f}, {2.0f, 3.0f, 0.8f, 10.0f});
}

// Points where every gene's determinant stays positive (|rho_eps| < 1), with negative
// parameters among them, since the minimizer is free to cross zero.
const std::vector<Point> kGradientPoints = {
    {0, 0.2, 0.3, 0.4, 0.5, 0.7},
    {0, 0.1, 0.15, -0.3, 1.2, 0.8},
    {0, -0.25, 0.2, 0.6, 0.4, -0.9},
};

std::string describe(const Point& v) {
  std::string text = "v =";
  for (int k = 1; k <= 5; ++k) text += " " + std::to_string(v[k]);
  return text;
}

TEST(ErrorModelNll, GivesTheWorkedValueForPureAdditiveNoise) {
  Fixture f({{{1.0f}, {1.0f}}}, {0.0f}, {0.0f});
  const Point v = {0, 0, 0, 0, 1, 1};
  EXPECT_NEAR(error_model_nll(f.ws, v.data()), 2.8378770494, kWorkedValueTolerance);
}

TEST(ErrorModelNll, GivesTheWorkedValueWithMultiplicativeNoiseAndLeavesTheGeneInScratch) {
  Fixture f({{{1.0f}, {1.0f}}}, {2.0f}, {2.0f});
  const Point v = {0, 0.5, 0.5, 0, 1, 1};
  EXPECT_NEAR(error_model_nll(f.ws, v.data()), 3.0310242299, kWorkedValueTolerance);
  EXPECT_EQ(f.ws.scratch.var_x, 2.0);
  EXPECT_EQ(f.ws.scratch.var_y, 2.0);
  EXPECT_EQ(f.ws.scratch.det, 4.0);
  EXPECT_EQ(f.ws.scratch.inv_xx, 0.5);
}

TEST(ErrorModelNll, IgnoresAStaleRhoDelInScratch) {
  Fixture fresh = small_data_set();
  Fixture stale = small_data_set();
  stale.ws.scratch.rho_del = 0.9;
  const Point& v = kGradientPoints[0];
  EXPECT_EQ(error_model_nll(stale.ws, v.data()), error_model_nll(fresh.ws, v.data()));
  EXPECT_EQ(stale.ws.scratch.rho_del, 0.0);

  stale.ws.scratch.rho_del = 0.9;
  Point g_stale{}, g_fresh{};
  gradient_eps_del(stale.ws, v.data(), g_stale.data());
  gradient_eps_del(fresh.ws, v.data(), g_fresh.data());
  EXPECT_EQ(g_stale, g_fresh);
}

// Negation is exact in floating point and every parameter enters through a square or through
// the product sigma_eps_x * sigma_eps_y * rho_eps (rho_del is 0), so these flips leave the value
// bit for bit unchanged.
TEST(ErrorModelNll, IsUnchangedBySignFlipsThatLeaveTheCovarianceAlone) {
  struct Flip {
    const char* name;
    std::vector<int> entries;
  };
  const std::vector<Flip> flips = {
      {"sigma_eps_x with rho_eps", {kSigmaEpsX, kRhoEps}},
      {"sigma_eps_y with rho_eps", {kSigmaEpsY, kRhoEps}},
      {"sigma_del_x alone", {kSigmaDelX}},
      {"sigma_del_y alone", {kSigmaDelY}},
  };
  Fixture f = small_data_set();
  for (const Point& v : kGradientPoints) {
    const double base = error_model_nll(f.ws, v.data());
    for (const Flip& flip : flips) {
      SCOPED_TRACE(describe(v) + ", negating " + flip.name);
      Point flipped = v;
      for (int k : flip.entries) flipped[k] = -flipped[k];
      EXPECT_EQ(error_model_nll(f.ws, flipped.data()), base);
    }
  }
}

TEST(ErrorModelNll, GivesNanAndEdomForANegativeDeterminantAndNeverClearsErrno) {
  Fixture f = small_data_set();
  // |rho_eps| > 1 with little additive noise: cov_xy^2 exceeds var_x * var_y.
  const Point undefined = {0, 1, 1, 2, 0.1, 0.1};
  errno = 0;
  EXPECT_TRUE(std::isnan(error_model_nll(f.ws, undefined.data())));
  EXPECT_EQ(errno, EDOM);

  // The bracketing reads an indicator left over from earlier work as a domain error too, so a
  // defined evaluation must not reset it.
  errno = EDOM;
  EXPECT_TRUE(std::isfinite(error_model_nll(f.ws, kGradientPoints[0].data())));
  EXPECT_EQ(errno, EDOM);
  errno = 0;
}

using GradientFunction = void (*)(FitWorkspace&, const double*, double*);

struct GradientCase {
  const char* name;
  GradientFunction gradient;
  int first_entry;  // the filled entries are first_entry..last_entry
  int last_entry;
};

const GradientCase kGradientCases[] = {
    {"gradient_eps", gradient_eps, 1, 3},
    {"gradient_del", gradient_del, 4, 5},
    {"gradient_eps_del", gradient_eps_del, 1, 5},
};

TEST(ErrorModelGradients, LeaveTheUncoveredEntriesAtExactlyZero) {
  Fixture f = small_data_set();
  const double sentinel = 7.0;  // a stale value that each call must overwrite
  for (const GradientCase& c : kGradientCases) {
    for (const Point& v : kGradientPoints) {
      SCOPED_TRACE(std::string(c.name) + ", " + describe(v));
      Point g;
      g.fill(sentinel);
      c.gradient(f.ws, v.data(), g.data());
      EXPECT_EQ(g[0], sentinel) << "entry 0 is not part of the vector";
      for (int k = 1; k <= 5; ++k) {
        if (k < c.first_entry || k > c.last_entry) {
          EXPECT_EQ(g[k], 0.0) << "entry " << k;
          EXPECT_FALSE(std::signbit(g[k])) << "entry " << k;
        } else {
          EXPECT_NE(g[k], 0.0) << "entry " << k;
        }
      }
    }
  }
}

TEST(ErrorModelGradients, AgreeDigitForDigitWithTheFullGradientOnTheirEntries) {
  Fixture f = small_data_set();
  for (const Point& v : kGradientPoints) {
    SCOPED_TRACE(describe(v));
    Point full{}, eps{}, del{};
    gradient_eps_del(f.ws, v.data(), full.data());
    gradient_eps(f.ws, v.data(), eps.data());
    gradient_del(f.ws, v.data(), del.data());
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(eps[k], full[k]) << "entry " << k;
    for (int k = 4; k <= 5; ++k) EXPECT_EQ(del[k], full[k]) << "entry " << k;
  }
}

// Step 1e-5: the likelihood is about 25 here and, with means up to 10, its third derivatives in
// sigma_eps reach some thousands, so the truncation error of the central difference
// (h^2 / 6 * f''') is up to about 1e-7 and its rounding error (25 * 1e-16 / h) below 1e-9; the
// worst seen is 5e-8. The tolerance, 1e-6 times (1 + |entry|), stays above that by a factor of 20
// and more, and far below what a wrong or missing term costs (0.01 and more).
constexpr double kDifferenceStep = 1e-5;
constexpr double kDifferenceTolerance = 1e-6;

TEST(ErrorModelGradients, MatchCentralDifferencesOfTheLikelihood) {
  Fixture f = small_data_set();
  auto nll = [&f](double* v) { return error_model_nll(f.ws, v); };
  for (const GradientCase& c : kGradientCases) {
    for (const Point& v : kGradientPoints) {
      Point g{};
      c.gradient(f.ws, v.data(), g.data());
      for (int k = c.first_entry; k <= c.last_entry; ++k) {
        SCOPED_TRACE(std::string(c.name) + ", " + describe(v) + ", entry " + std::to_string(k));
        const double difference = central_difference(nll, v, k, kDifferenceStep);
        EXPECT_NEAR(g[k], difference, kDifferenceTolerance * (1 + std::fabs(difference)));
      }
    }
  }
}

}  // namespace
