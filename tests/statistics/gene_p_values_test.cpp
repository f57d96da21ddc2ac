/*
 * Builds simulated expression data and checks which p-value method is used on it, what note comes
 * with the choice and how the p-values relate to those of the other methods. The helper fills a
 * complete result set from the simulator with a fixed seed, and each test passes that to the
 * method choice, to the p-value calculation or to both. Expected values come from running the
 * moderated test directly on the same data, so most checks compare two routes to one answer
 * instead of stored figures. The number of pairs and the presence of dye information steer the
 * choice.
 */
#include "statistics/gene_p_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulation/simulate.h"
#include "statistics/chi_square_p_value.h"
#include "statistics/moderated_t.h"
#include "statistics/stabilised_differences.h"

namespace {

// DUK's results for simulated genes, with the simulation's own model; lambda is left at 1 for
// every gene (only the chi-square method reads it).
SignificanceResults simulated_results(int replicates, bool dye_swaps) {
  SimulationSettings settings;
  settings.gene_count = 2000;
  settings.replicate_count = replicates;
  settings.seed = 5;
  SignificanceResults results;
  ExpressionData& data = results.data;
  data.gene_count = settings.gene_count;
  for (const SimulatedGene& gene : simulate_genes(settings)) {
    // The offset is taken before the gene's values are appended, so it marks where they start.
    // With 4 pairs the offsets run 0, 4, 8 and so on, and the same offset serves x_flat and
    // y_flat.
    data.replicate_offset.push_back(data.x_flat.size());
    data.replicate_count.push_back(replicates);
    for (int j = 0; j < replicates; ++j) {
      data.x_flat.push_back(static_cast<float>(gene.x[j]));
      data.y_flat.push_back(static_cast<float>(gene.y[j]));
    }
  }
  // Without dye swaps the vector stays empty, which stands for an unknown dye assignment. With
  // them the dyes alternate: 4 pairs give two of each dye, 3 pairs give two Cy3 and one Cy5, which
  // cannot balance.
  if (dye_swaps)
    for (int j = 0; j < replicates; ++j) data.dye_of_x.push_back(j % 2 == 0 ? Dye::cy3 : Dye::cy5);
  const SimulatedErrorModel& m = settings.model;
  // The leading 0 fills the unused element, because the model's parameters are counted from one.
  results.model = {0, m.sigma_eps_x, m.sigma_eps_y, m.rho_eps, m.sigma_del_x, m.sigma_del_y};
  results.lambda.assign(settings.gene_count, 1.0);
  return results;
}

TEST(GenePValues, AutomaticTakesExchangeOnlyWithTheDyeLineAndEnoughExchanges) {
  struct Case {
    int replicates;
    bool dye_swaps;
    PValueMethod expected;
  };
  const std::vector<Case> cases = {
      {8, true, PValueMethod::exchange},    // 18 exchanges
      {8, false, PValueMethod::moderated},  // nothing known about dyes
      {4, true, PValueMethod::moderated},   // 2 exchanges only
      {3, true, PValueMethod::moderated},   // no balanced exchange
  };
  // Each case checks the bare choice and then the full calculation, so the two cannot drift apart.
  // The note must be empty because moderated p-values chosen automatically are a normal outcome,
  // not a fallback from something the user asked for.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.replicates << " pairs, dye line " << c.dye_swaps);
    const SignificanceResults results = simulated_results(c.replicates, c.dye_swaps);
    EXPECT_EQ(choose_p_value_method(results), c.expected);
    const GenePValues p = gene_p_values(results, PValueMethod::automatic);
    EXPECT_EQ(p.method, c.expected);
    EXPECT_TRUE(p.note.empty());
  }
}

TEST(GenePValues, ExchangeWithoutTheDyeLineFallsBackToModeratedWithANote) {
  const SignificanceResults results = simulated_results(4, false);
  const GenePValues p = gene_p_values(results, PValueMethod::exchange);
  EXPECT_EQ(p.method, PValueMethod::moderated);
  EXPECT_EQ(p.note,
            "The exchange p-values need the #dye-of-X: line, at least 4 pairs, an even number of "
            "pairs of each dye and 1000 exchanged statistics; moderated p-values are used\r\n");
  // Exact equality is intended: the fallback must be the same calculation on the same input, not
  // merely a close one.
  EXPECT_EQ(p.p_values,
            moderated_test(stabilised_differences(results.data, results.model)).p_values);
}

TEST(GenePValues, ChiSquareReadsLambdaAndExchangeKeepsTheModeratedOrder) {
  // Four pairs with dyes are too few for the automatic choice, yet enough when the exchange method
  // is asked for by name.
  const SignificanceResults results = simulated_results(4, true);
  const GenePValues chisq = gene_p_values(results, PValueMethod::chisq);
  EXPECT_EQ(chisq.method, PValueMethod::chisq);
  // Every lambda is 1, so all 2000 genes share one p-value, about 0.317, whatever their
  // intensities are.
  EXPECT_EQ(chisq.p_values, std::vector<double>(2000, chi_square_1_upper_tail(1.0)));

  const GenePValues exchange = gene_p_values(results, PValueMethod::exchange);
  ASSERT_EQ(exchange.method, PValueMethod::exchange);
  const std::vector<double> moderated =
      moderated_test(stabilised_differences(results.data, results.model)).p_values;
  for (std::size_t i = 0; i + 1 < moderated.size(); ++i) {
    EXPECT_GE(exchange.p_values[i], 0.0);
    EXPECT_LE(exchange.p_values[i], 1.0);
    // Only strict differences between neighbouring genes are tested, and the exchange p-values may
    // tie where the moderated ones differ. Hence the comparisons allow equality.
    if (moderated[i] < moderated[i + 1]) {
      EXPECT_LE(exchange.p_values[i], exchange.p_values[i + 1]) << "genes " << i << ", " << i + 1;
    }
    if (moderated[i] > moderated[i + 1]) {
      EXPECT_GE(exchange.p_values[i], exchange.p_values[i + 1]) << "genes " << i << ", " << i + 1;
    }
  }
}

}  // namespace

namespace {

TEST(GenePValues, SaysSoWhenNoGeneHasTwoPairsToCalibrateWith) {
  // One pair per gene leaves no spread between replicates, so the variance cannot be estimated
  // from the data.
  const GenePValues p = gene_p_values(simulated_results(1, false), PValueMethod::automatic);
  EXPECT_EQ(p.method, PValueMethod::moderated);
  EXPECT_EQ(p.note,
            "No gene has two replicate pairs: the p-values take the model's variance as it stands "
            "and are only as good as the model\r\n");
  for (const double value : p.p_values) {
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 1.0);
  }
}

}  // namespace
