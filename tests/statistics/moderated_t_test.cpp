#include "statistics/moderated_t.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulation/simulate.h"
#include "statistics/stabilised_differences.h"

namespace {

// Differences given directly, with a variance factor of one: the moderated test is then limma's
// one-sample moderated t (lmFit and eBayes on the rows).
StabilisedDifferences given_differences(const std::vector<std::vector<double>>& rows) {
  StabilisedDifferences d;
  for (const auto& row : rows) {
    d.offset.push_back(d.difference.size());
    d.count.push_back(static_cast<int>(row.size()));
    d.difference.insert(d.difference.end(), row.begin(), row.end());
    d.variance_factor.push_back(1.0);
  }
  return d;
}

// limma's figures are printed to 17 digits; the prior's moments agree to about 1e-8.
constexpr double kLimmaTolerance = 1e-7;

TEST(ModeratedTest, EqualsLimmasModeratedTWhenTheVarianceFactorsAreOne) {
  const StabilisedDifferences d = given_differences({{0.1, -0.2, 0.05},
                                                     {1.2, 0.9, 1.5},
                                                     {-0.3, 0.4, 0.1},
                                                     {0.02, 0.01, 0.03},
                                                     {2, -1, 0.5},
                                                     {0.6, 0.7, 0.65},
                                                     {-0.8, -0.5, -1.1},
                                                     {0.3, 0.1, -0.4}});
  const ModeratedTest test = moderated_test(d);
  EXPECT_NEAR(test.prior.d0 / 0.78827518856971812, 1.0, kLimmaTolerance);
  EXPECT_NEAR(test.prior.s0_sq / 0.01143793946959093, 1.0, kLimmaTolerance);
  const std::vector<double> t = {-1.9567889743808414e-01, 7.9828896545630972e+00,
                                 3.8131714673139500e-01,  6.0253386419383648e-01,
                                 6.8101636595853499e-01,  1.5879103452232808e+01,
                                 -5.3219264363753966e+00};
  const std::vector<double> p = {0.85824287081155925527, 0.00532008346536802772,
                                 0.73014979492257103821, 0.59227138961848435628,
                                 0.54809990162741728525, 0.00080989072244250725,
                                 0.01557189337283871461};
  for (std::size_t i = 0; i < t.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(test.t[i] / t[i], 1.0, kLimmaTolerance);
    EXPECT_NEAR(test.p_values[i] / p[i], 1.0, kLimmaTolerance);
    EXPECT_NEAR(test.df_total[i], 2.7882751885697181, 1e-7);
  }
  EXPECT_NEAR(test.p_values[7], 1.0, 1e-12);
}

TEST(ModeratedTest, AGeneWithOnePairTakesThePriorAndNoReplicatesUseTheModelVariance) {
  const ModeratedTest mixed =
      moderated_test(given_differences({{0.1, -0.2, 0.05}, {1.2, 0.9, 1.5}, {0.3, 0.1}, {2.0}}));
  // t = 2 / sqrt(s0^2 / 1) on d0 degrees of freedom (capped at the total residual df, 5).
  EXPECT_DOUBLE_EQ(mixed.t[3], 2.0 / std::sqrt(mixed.prior.s0_sq));
  EXPECT_DOUBLE_EQ(mixed.df_total[3], std::min(mixed.prior.d0, 5.0));

  const ModeratedTest single = moderated_test(given_differences({{1.0}, {-0.5}}));
  EXPECT_EQ(single.prior.s0_sq, 1.0);
  EXPECT_DOUBLE_EQ(single.t[0], 1.0);
  EXPECT_NEAR(single.p_values[0], 0.31731050786291410, 1e-15);  // 2 pnorm(-1)
}

// Data drawn from the error model with no gene changed: the p-values must be uniform. The sizes
// keep the run short; with 4000 genes the binomial standard error of a 5 % rate is 0.0034, so
// [0.04, 0.06] is three of them either side.
TEST(ModeratedTest, RejectsFivePercentOfUnchangedGenesDrawnFromTheModel) {
  for (const int replicates : {2, 4}) {
    SCOPED_TRACE(replicates);
    SimulationSettings settings;
    settings.gene_count = 4000;
    settings.replicate_count = replicates;
    settings.de_fraction = 0.0;
    settings.seed = 77;
    const std::vector<SimulatedGene> genes = simulate_genes(settings);
    ExpressionData data;
    data.gene_count = settings.gene_count;
    for (const SimulatedGene& gene : genes) {
      data.replicate_offset.push_back(data.x_flat.size());
      data.replicate_count.push_back(replicates);
      for (int j = 0; j < replicates; ++j) {
        data.x_flat.push_back(static_cast<float>(gene.x[j]));
        data.y_flat.push_back(static_cast<float>(gene.y[j]));
      }
    }
    const SimulatedErrorModel& m = settings.model;
    const ErrorModel model = {0,         m.sigma_eps_x, m.sigma_eps_y,
                              m.rho_eps, m.sigma_del_x, m.sigma_del_y};
    const ModeratedTest test = moderated_test(stabilised_differences(data, model));
    int rejected = 0;
    for (const double p : test.p_values) rejected += p < 0.05 ? 1 : 0;
    const double rate = rejected / static_cast<double>(settings.gene_count);
    EXPECT_GE(rate, 0.04);
    EXPECT_LE(rate, 0.06);
  }
}

}  // namespace
