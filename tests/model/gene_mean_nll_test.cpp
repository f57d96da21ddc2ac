#include "model/gene_mean_nll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/model_test_data.h"
#include "numeric/numeric_fatal.h"

namespace {

using Means = std::array<double, 3>;  // one-based: entry 1 channel X, entry 2 channel Y

// The worked value is given to ten decimals, so it holds to 1e-10 and no closer.
constexpr double kWorkedValueTolerance = 1e-10;

// A workspace over one data set of raw replicate values, with the per-gene fit on `gene`.
struct Fixture {
  ExpressionData data;
  FitWorkspace ws;

  Fixture(const std::vector<TestGene>& genes, const ErrorModel& model, int gene = 0)
      : data(make_expression_data(genes)) {
    ws.data = &data;
    ws.mu_x.assign(genes.size(), 0.0f);
    ws.mu_y.assign(genes.size(), 0.0f);
    ws.model = model;
    ws.current_gene = gene;
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
};

const TestGene kSingleReplicate = {{3.0f}, {1.0f}};
const ErrorModel kWorkedModel = make_model(0.5, 0.5, 0, 1, 1);

// A correlated model and a gene of four replicates, placed between two other genes so that
// reading a neighbour's replicates shows.
const ErrorModel kCorrelatedModel = make_model(0.2, 0.25, 0.5, 0.6, 0.4);
const TestGene kFourReplicates = {{2.1f, 1.7f, 2.6f, 1.9f}, {3.3f, 2.8f, 3.9f, 2.6f}};
const std::vector<TestGene> kThreeGenes = {
    {{50.0f, 60.0f}, {40.0f, 45.0f}}, kFourReplicates, {{-3.0f}, {7.0f}}};

TEST(GeneMeanNll, GivesTheWorkedValueAndGradient) {
  Fixture f({kSingleReplicate}, kWorkedModel);
  Means m = {0, 2, 2};
  EXPECT_NEAR(gene_mean_nll(f.ws, m.data()), 3.0310242299, kWorkedValueTolerance);

  Means grad{};
  gene_mean_gradient(f.ws, m.data(), grad.data());
  // Every intermediate is a short binary fraction, so the gradient is exact.
  EXPECT_EQ(grad[1], -0.375);
  EXPECT_EQ(grad[2], 0.625);
}

TEST(GeneMeanNll, UsesAndWritesBackTheAbsoluteMeansAndFlipsTheGradientSign) {
  Fixture f({kSingleReplicate}, kWorkedModel);
  Means m = {0, -2, 2};
  EXPECT_NEAR(gene_mean_nll(f.ws, m.data()), 3.0310242299, kWorkedValueTolerance);
  EXPECT_EQ(m[1], 2.0);
  EXPECT_EQ(m[2], 2.0);

  m = {0, -2, 2};
  Means grad{};
  gene_mean_gradient(f.ws, m.data(), grad.data());
  EXPECT_EQ(m[1], 2.0);
  EXPECT_EQ(m[2], 2.0);
  EXPECT_EQ(grad[1], 0.375);
  EXPECT_EQ(grad[2], 0.625);
}

TEST(GeneMeanNll, ReadsOnlyTheCurrentGenesReplicates) {
  Fixture among_others(kThreeGenes, kCorrelatedModel, 1);
  Fixture alone({kFourReplicates}, kCorrelatedModel, 0);
  Means m_among = {0, 2.0, 3.0}, m_alone = m_among;
  EXPECT_EQ(gene_mean_nll(among_others.ws, m_among.data()),
            gene_mean_nll(alone.ws, m_alone.data()));
  EXPECT_EQ(common_mean_nll(among_others.ws, 2.5), common_mean_nll(alone.ws, 2.5));
  Means grad_among{}, grad_alone{};
  gene_mean_gradient(among_others.ws, m_among.data(), grad_among.data());
  gene_mean_gradient(alone.ws, m_alone.data(), grad_alone.data());
  EXPECT_EQ(grad_among, grad_alone);
}

// Step 1e-6 on means of order 1: the likelihood reaches about 70 at these points, so the rounding
// error of the central difference (70 * 1e-16 / h) is about 1e-8 and dominates its truncation
// error (h^2 / 6 * f''', below 1e-10); the worst seen is 1.4e-8. The tolerance, 1e-6 times
// (1 + |component|), stays above that by a factor of 70 and more, and far below what a wrong term
// costs.
constexpr double kDifferenceStep = 1e-6;
constexpr double kDifferenceTolerance = 1e-6;

TEST(GeneMeanGradient, MatchesCentralDifferencesAwayFromZero) {
  Fixture f(kThreeGenes, kCorrelatedModel, 1);
  auto nll = [&f](double* m) { return gene_mean_nll(f.ws, m); };
  // Negative entries included: the gradient is taken with respect to the signed means.
  const std::vector<Means> points = {{0, 2.0, 3.0}, {0, 0.7, 5.5}, {0, -1.5, 2.5}, {0, 4.0, -0.9}};
  for (const Means& point : points) {
    Means m = point, grad{};
    gene_mean_gradient(f.ws, m.data(), grad.data());
    for (int k = 1; k <= 2; ++k) {
      SCOPED_TRACE("m = (" + std::to_string(point[1]) + ", " + std::to_string(point[2]) +
                   "), component " + std::to_string(k));
      const double difference = central_difference(nll, point, k, kDifferenceStep);
      EXPECT_NEAR(grad[k], difference, kDifferenceTolerance * (1 + std::fabs(difference)));
    }
  }
}

TEST(GeneMeanGradient, ClampsComponentsThatPushAMeanAtTheBoundaryBelowZero) {
  // With rho_eps = 0 the component at a mean near 0 is about -(sum of the replicates) / var:
  // replicates of +1 give a negative component, replicates of -1 a positive one.
  struct Row {
    double mean;
    float replicate;
    enum { kZeroed, kKeptNegative, kKeptPositive } expect;
  };
  const Row rows[] = {
      {0.0, 1.0f, Row::kZeroed},  // exactly 0: zero whatever the sign
      {0.0, -1.0f, Row::kZeroed},        {-0.0, -1.0f, Row::kZeroed},
      {5e-9, -1.0f, Row::kZeroed},        // within the band, pushing down
      {5e-9, 1.0f, Row::kKeptNegative},   // within the band, pushing up
      {1e-8, -1.0f, Row::kZeroed},        // the band includes its upper edge
      {2e-8, -1.0f, Row::kKeptPositive},  // above the band
      {-5e-9, 1.0f, Row::kZeroed},        // clamped on the stored absolute value
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("mean " + std::to_string(row.mean) + ", replicates " +
                 std::to_string(row.replicate));
    const TestGene gene = {{row.replicate, row.replicate}, {row.replicate, row.replicate}};
    Fixture f({gene}, make_model(0.2, 0.2, 0, 1, 1));
    Means m = {0, row.mean, row.mean}, grad{};
    gene_mean_gradient(f.ws, m.data(), grad.data());
    for (int k = 1; k <= 2; ++k) {
      EXPECT_EQ(m[k], std::fabs(row.mean));
      switch (row.expect) {
        case Row::kZeroed:
          EXPECT_EQ(grad[k], 0.0) << "component " << k;
          break;
        case Row::kKeptNegative:
          EXPECT_LT(grad[k], -0.5) << "component " << k;
          break;
        case Row::kKeptPositive:
          EXPECT_GT(grad[k], 0.5) << "component " << k;
          break;
      }
    }
  }
}

TEST(CommonMeanNll, UsesTheAbsoluteValueAndEqualsTheTwoMeanLikelihoodOnTheDiagonal) {
  Fixture f(kThreeGenes, kCorrelatedModel, 1);
  Means m = {0, 2, 2};
  const double two_means = gene_mean_nll(f.ws, m.data());
  EXPECT_EQ(common_mean_nll(f.ws, 2.0), two_means);
  EXPECT_EQ(common_mean_nll(f.ws, -2.0), two_means);
}

// The console text of the NumericFatal that `evaluate` throws, or a note that it threw none.
template <class F>
std::string fatal_console_text(F&& evaluate) {
  try {
    evaluate();
  } catch (const NumericFatal& fatal) {
    return fatal.console_text();
  }
  return "(no NumericFatal thrown)";
}

TEST(GeneMeanNll, EndsTheRunWhenTheDeterminantIsNotPositive) {
  const std::string expected = "Error: Determinant of correlation matrix is not positive\n";
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    const char* name;
    ErrorModel model;
  };
  // At m = (2, 3): (1, 1, 1, 0, 0) gives var_x = 4, var_y = 9, cov_xy = 6, det = 0 exactly;
  // rho_eps = 2 makes det negative; a NaN parameter makes it NaN.
  const Row rows[] = {
      {"zero", make_model(1, 1, 1, 0, 0)},
      {"negative", make_model(1, 1, 2, 0.1, 0.1)},
      {"NaN", make_model(nan, 1, 0, 1, 1)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("determinant ") + row.name);
    Fixture f({kSingleReplicate}, row.model);
    EXPECT_EQ(fatal_console_text([&f] {
                Means m = {0, 2, 3};
                gene_mean_nll(f.ws, m.data());
              }),
              expected);
    // Both channel means at 2: the same three models give det 0, negative and NaN.
    EXPECT_EQ(fatal_console_text([&f] { common_mean_nll(f.ws, 2.0); }), expected);
  }
}

}  // namespace
