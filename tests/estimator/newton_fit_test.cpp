#include "estimator/newton_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/gene_summary.h"
#include "model/model_test_data.h"
#include "simulation/simulate.h"

namespace {

// The genes of a simulation, as the fit sees them (single-precision replicates).
std::vector<GeneSummary> simulated_summaries(const SimulationSettings& settings) {
  std::vector<TestGene> genes;
  for (const SimulatedGene& gene : simulate_genes(settings)) {
    TestGene test;
    for (double x : gene.x) test.x.push_back(static_cast<float>(x));
    for (double y : gene.y) test.y.push_back(static_cast<float>(y));
    genes.push_back(test);
  }
  return summarise_genes(make_expression_data(genes));
}

// The start the engine uses without an initial-parameters file, and the averages as means.
struct Start {
  ErrorModel model = make_model(0.3, 0.3, 0.9, 60.0, 60.0);
  std::vector<float> mu_x, mu_y;
  explicit Start(const std::vector<GeneSummary>& genes) {
    for (const GeneSummary& s : genes) {
      mu_x.push_back(static_cast<float>(s.mean_x));
      mu_y.push_back(static_cast<float>(s.mean_y));
    }
  }
};

int run_to_end(NewtonFit& fit) {
  int iterations = 0;
  while (iterations < kMaxNewtonIterations && fit.iterate()) ++iterations;
  return iterations;
}

TEST(NewtonFit, FitsBackTheTruthOfASimulation) {
  SimulationSettings settings;
  settings.gene_count = 3000;
  settings.replicate_count = 4;
  settings.model = {0.15, 0.15, 0.5, 30.0, 30.0};
  settings.seed = 11;
  const std::vector<GeneSummary> genes = simulated_summaries(settings);
  const Start start(genes);
  NewtonFit fit(genes, start.model, start.mu_x, start.mu_y, run_in_order);
  EXPECT_LT(run_to_end(fit), 30);

  // With every gene's means fitted, the maximum-likelihood deviations are those of the truth
  // shrunk by sqrt((n - 1) / n): n pairs lose one degree of freedom to their own mean.
  const double shrink = std::sqrt(3.0 / 4.0);
  const ErrorModel model = fit.model();
  // 12000 pairs: the standard errors are about 1 % of sigma_eps and 5 % of sigma_del.
  EXPECT_NEAR(model[kSigmaEpsX], 0.15 * shrink, 0.04 * 0.15 * shrink);
  EXPECT_NEAR(model[kSigmaEpsY], 0.15 * shrink, 0.04 * 0.15 * shrink);
  EXPECT_NEAR(model[kRhoEps], 0.5, 0.05);
  EXPECT_NEAR(model[kSigmaDelX], 30.0 * shrink, 0.15 * 30.0 * shrink);
  EXPECT_NEAR(model[kSigmaDelY], 30.0 * shrink, 0.15 * 30.0 * shrink);
}

TEST(NewtonFit, ZeroAdditiveErrorEndsExactlyOnTheBoundarySigmaDelZero) {
  SimulationSettings settings;
  settings.gene_count = 300;
  settings.replicate_count = 3;
  settings.model = {0.1, 0.12, 0.4, 0.0, 0.0};
  settings.seed = 1;
  const std::vector<GeneSummary> genes = simulated_summaries(settings);
  const Start start(genes);
  NewtonFit fit(genes, start.model, start.mu_x, start.mu_y, run_in_order);
  EXPECT_LT(run_to_end(fit), 30);

  EXPECT_EQ(fit.parameters()[kNewtonVarDelX], 0.0);
  EXPECT_EQ(fit.parameters()[kNewtonVarDelY], 0.0);
  // A maximum on the boundary: the likelihood falls as either variance leaves 0.
  EXPECT_GT(fit.gradient()[kNewtonVarDelX], 0.0);
  EXPECT_GT(fit.gradient()[kNewtonVarDelY], 0.0);
  EXPECT_NEAR(fit.model()[kSigmaEpsX], 0.1 * std::sqrt(2.0 / 3.0), 0.01);
}

TEST(NewtonFit, ProfileGradientMatchesCentralDifferences) {
  SimulationSettings settings;
  settings.gene_count = 400;
  settings.replicate_count = 3;
  settings.seed = 5;
  const std::vector<GeneSummary> genes = simulated_summaries(settings);
  const Start start(genes);
  // Points away from the maximum, one with a strong correlation and small additive errors.
  const ErrorModel points[] = {make_model(0.2, 0.18, 0.3, 40.0, 35.0),
                               make_model(0.12, 0.16, -0.8, 5.0, 70.0)};
  for (const ErrorModel& point : points) {
    NewtonFit fit(genes, point, start.mu_x, start.mu_y, run_in_order);
    double u[kNewtonParameterCount];
    std::copy(fit.parameters(), fit.parameters() + kNewtonParameterCount, u);
    for (int k = 0; k < kNewtonParameterCount; ++k) {
      SCOPED_TRACE(testing::Message() << "parameter " << k << " at rho_eps " << point[kRhoEps]);
      // A relative step: the profile is smooth, so the difference is accurate to about h^2,
      // while each profile value carries the rounding of its inner fits (about 1e-12 of P).
      const double h = 1e-4 * std::abs(u[k]);
      double up[kNewtonParameterCount], down[kNewtonParameterCount];
      std::copy(u, u + kNewtonParameterCount, up);
      std::copy(u, u + kNewtonParameterCount, down);
      up[k] += h;
      down[k] -= h;
      const double difference = (fit.profile(up) - fit.profile(down)) / (2 * h);
      EXPECT_NEAR(fit.gradient()[k], difference, 1e-5 * std::abs(difference) + 1e-6);
    }
  }
}

TEST(NewtonFit, GivesTheSameBitsWhateverOrderTheBlocksRunIn) {
  SimulationSettings settings;
  settings.gene_count = 5 * kGenesPerBlock / 2;  // three blocks, the last one partly filled
  settings.seed = 3;
  const std::vector<GeneSummary> genes = simulated_summaries(settings);
  const Start start(genes);
  auto backwards = [](int count, FunctionRef<void(int)> body) {
    for (int i = count - 1; i >= 0; --i) body(i);
  };
  NewtonFit in_order(genes, start.model, start.mu_x, start.mu_y, run_in_order);
  NewtonFit reversed(genes, start.model, start.mu_x, start.mu_y, backwards);
  EXPECT_EQ(run_to_end(in_order), run_to_end(reversed));
  EXPECT_EQ(in_order.objective(), reversed.objective());
  EXPECT_EQ(in_order.model(), reversed.model());
  EXPECT_EQ(in_order.mu_x(), reversed.mu_x());
}

}  // namespace
