#include "model/gene_mean_newton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/gene_mean_nll.h"
#include "model/gene_summary.h"
#include "model/model_test_data.h"
#include "numeric/hyper_jet.h"

namespace {

// Error parameters in the Newton fit's form: the additive errors as variances.
std::vector<double> newton_form(const ErrorModel& model) {
  return {model[kSigmaEpsX], model[kSigmaEpsY], model[kRhoEps],
          model[kSigmaDelX] * model[kSigmaDelX], model[kSigmaDelY] * model[kSigmaDelY]};
}

// Genes of different kinds: high and low intensity, strongly changed, negative averages in one
// channel (background-subtracted data) and a single pair.
std::vector<TestGene> varied_genes() {
  return {{{1000.f, 1210.f, 870.f, 1105.f}, {980.f, 1190.f, 905.f, 1010.f}},
          {{12.f, -30.f, 45.f}, {60.f, 20.f, 85.f}},
          {{20000.f, 23000.f, 18500.f}, {5000.f, 6100.f, 4400.f}},
          {{-40.f, -75.f, -10.f}, {300.f, 350.f, 280.f}},
          {{700.f}, {650.f}}};
}

TEST(SummaryGeneNll, EqualsThePerReplicateLikelihood) {
  ExpressionData data = make_expression_data(varied_genes());
  FitWorkspace ws;
  ws.data = &data;
  ws.model = make_model(0.15, 0.2, 0.6, 30.0, 45.0);
  const std::vector<double> u = newton_form(ws.model);
  const std::vector<GeneSummary> genes = summarise_genes(data);
  const double points[][2] = {{1000, 1000}, {0, 50}, {20000, 5000}, {0, 310}, {700, 650}, {3, 1e4}};
  for (int i = 0; i < data.gene_count; ++i) {
    for (const auto& point : points) {
      SCOPED_TRACE(testing::Message() << "gene " << i << " at " << point[0] << ", " << point[1]);
      ws.current_gene = i;
      double m[3] = {0.0, point[0], point[1]};
      const double expected = gene_mean_nll(ws, m);
      const double summary =
          summary_gene_nll<double>(u[0], u[1], u[2], u[3], u[4], point[0], point[1], genes[i]);
      // The centred sums differ from the per-pair sums only by rounding.
      EXPECT_NEAR(summary, expected, 1e-10 * std::abs(expected));
    }
  }
}

TEST(FitGeneMeans, ReachesTheMinimumFromNearAndFarStarts) {
  const std::vector<GeneSummary> genes = summarise_genes(make_expression_data(varied_genes()));
  const std::vector<double> u = newton_form(make_model(0.15, 0.2, 0.6, 30.0, 45.0));
  const double starts[][2] = {{-1, -1}, {0, 0}, {5e4, 5e4}, {1, 3e3}};  // -1: the averages
  for (std::size_t i = 0; i < genes.size(); ++i) {
    const GeneSummary& s = genes[i];
    GeneMeanFit reference;
    for (const auto& start : starts) {
      const double mx = start[0] < 0 ? std::max(s.mean_x, 0.0) : start[0];
      const double my = start[1] < 0 ? std::max(s.mean_y, 0.0) : start[1];
      SCOPED_TRACE(testing::Message() << "gene " << i << " from " << mx << ", " << my);
      const GeneMeanFit fit = fit_gene_means(u.data(), s, mx, my);
      ASSERT_TRUE(std::isfinite(fit.nll));
      EXPECT_GE(fit.mu_x, 0.0);
      EXPECT_GE(fit.mu_y, 0.0);
      // First-order conditions: a zero gradient at a free mean, a non-negative one at 0.
      using Jet = HyperJet<2>;
      auto c = [](double v) { return Jet::constant(v); };
      const Jet jet =
          summary_gene_nll<Jet>(c(u[0]), c(u[1]), c(u[2]), c(u[3]), c(u[4]),
                                Jet::variable(fit.mu_x, 0), Jet::variable(fit.mu_y, 1), s);
      const double mean[2] = {fit.mu_x, fit.mu_y};
      for (int k = 0; k < 2; ++k) {
        // The gradient's scale is n / sigma per unit of mean; this is rounding level.
        const double scale = 1e-8 * s.n / std::sqrt(u[3] + u[4]);
        if (mean[k] > 0) {
          EXPECT_NEAR(jet.gradient[k], 0.0, scale) << k;
        } else {
          EXPECT_GE(jet.gradient[k], -scale) << k;
        }
      }
      if (&start == &starts[0]) reference = fit;
      EXPECT_NEAR(fit.nll, reference.nll, 1e-9 * std::abs(reference.nll));
    }
  }
}

TEST(FitGeneMeans, KeepsANegativeAverageAtZeroAndConvergesInAFewSteps) {
  const std::vector<GeneSummary> genes =
      summarise_genes(make_expression_data({{{-40.f, -75.f, -10.f}, {300.f, 350.f, 280.f}}}));
  const std::vector<double> u = newton_form(make_model(0.15, 0.2, 0.6, 30.0, 45.0));
  const GeneMeanFit fit = fit_gene_means(u.data(), genes[0], 0.0, genes[0].mean_y);
  EXPECT_EQ(fit.mu_x, 0.0);
  EXPECT_GT(fit.mu_y, 250.0);
  EXPECT_LE(fit.steps, 8);  // Newton's quadratic convergence from the averages
}

TEST(FitGeneMeans, LeavesAnInfeasibleStartForAFeasiblePoint) {
  // No additive error: at a mean of 0 the variance is 0, so the start has no likelihood.
  const std::vector<GeneSummary> genes =
      summarise_genes(make_expression_data({{{100.f, 120.f, 90.f}, {50.f, 65.f, 40.f}}}));
  const double u[5] = {0.1, 0.1, 0.3, 0.0, 0.0};
  const GeneMeanFit fit = fit_gene_means(u, genes[0], 0.0, 0.0);
  ASSERT_TRUE(std::isfinite(fit.nll));
  EXPECT_NEAR(fit.mu_x, 103.0, 15.0);
  EXPECT_NEAR(fit.mu_y, 51.0, 10.0);
}

}  // namespace
