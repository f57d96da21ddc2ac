#include "simulation/simulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace {

struct Moments {
  double mean_a = 0, mean_b = 0, sd_a = 0, sd_b = 0, correlation = 0;
};

Moments moments_of(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = static_cast<double>(a.size());
  Moments m;
  for (std::size_t k = 0; k < a.size(); ++k) {
    m.mean_a += a[k] / n;
    m.mean_b += b[k] / n;
  }
  double saa = 0, sbb = 0, sab = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    saa += (a[k] - m.mean_a) * (a[k] - m.mean_a);
    sbb += (b[k] - m.mean_b) * (b[k] - m.mean_b);
    sab += (a[k] - m.mean_a) * (b[k] - m.mean_b);
  }
  m.sd_a = std::sqrt(saa / n);
  m.sd_b = std::sqrt(sbb / n);
  m.correlation = sab / std::sqrt(saa * sbb);
  return m;
}

}  // namespace

// With only the multiplicative error, (x - mu_x) / mu_x has sd sigma_eps_x and the two channels
// correlate by rho_eps; with only the additive error, x - mu_x has sd sigma_del_x and the
// channels are independent. 40000 pairs give standard errors of about 0.4% on an sd and 0.005
// on a correlation; the tolerances are about 4 of them.
TEST(Simulate, DrawsReplicatesFromTheErrorModel) {
  struct Case {
    SimulatedErrorModel model;
    bool multiplicative;
  };
  const Case cases[] = {
      {{0.2, 0.1, 0.6, 0.0, 0.0}, true},
      {{0.15, 0.25, -0.4, 0.0, 0.0}, true},
      {{0.0, 0.0, 0.5, 40.0, 10.0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model.sigma_eps_x + c.model.sigma_del_x);
    SimulationSettings settings;
    settings.gene_count = 2000;
    settings.replicate_count = 20;
    settings.de_fraction = 0.0;
    settings.model = c.model;
    std::vector<double> error_x, error_y;
    for (const SimulatedGene& gene : simulate_genes(settings)) {
      for (std::size_t j = 0; j < gene.x.size(); ++j) {
        const double scale_x = c.multiplicative ? gene.mu_x : 1.0;
        const double scale_y = c.multiplicative ? gene.mu_y : 1.0;
        error_x.push_back((gene.x[j] - gene.mu_x) / scale_x);
        error_y.push_back((gene.y[j] - gene.mu_y) / scale_y);
      }
    }
    const Moments m = moments_of(error_x, error_y);
    const double expected_sd_x = c.multiplicative ? c.model.sigma_eps_x : c.model.sigma_del_x;
    const double expected_sd_y = c.multiplicative ? c.model.sigma_eps_y : c.model.sigma_del_y;
    EXPECT_NEAR(m.mean_a / expected_sd_x, 0.0, 0.02);
    EXPECT_NEAR(m.sd_a / expected_sd_x, 1.0, 0.016);
    EXPECT_NEAR(m.sd_b / expected_sd_y, 1.0, 0.016);
    EXPECT_NEAR(m.correlation, c.multiplicative ? c.model.rho_eps : 0.0, 0.02);
  }
}

TEST(Simulate, ChangesExactlyTheFractionOfGenesByTheirKnownFold) {
  for (const double fraction : {0.0, 0.1, 0.333, 1.0}) {
    SCOPED_TRACE(fraction);
    SimulationSettings settings;
    settings.gene_count = 300;
    settings.de_fraction = fraction;
    int changed = 0;
    for (const SimulatedGene& gene : simulate_genes(settings)) {
      ASSERT_GE(gene.mu_x, settings.min_mean);
      ASSERT_LE(gene.mu_x, settings.max_mean);
      if (!gene.changed) {
        EXPECT_EQ(gene.mu_y, gene.mu_x);
        EXPECT_EQ(gene.log2_fold, 0.0);
        continue;
      }
      ++changed;
      EXPECT_GE(std::fabs(gene.log2_fold), settings.min_log2_fold);
      EXPECT_LE(std::fabs(gene.log2_fold), settings.max_log2_fold);
      // The fold goes through our own exp, accurate to a few units in the last place.
      EXPECT_NEAR(std::log2(gene.mu_y / gene.mu_x), gene.log2_fold, 1e-12);
    }
    EXPECT_EQ(changed, static_cast<int>(std::floor(fraction * 300 + 0.5)));
  }
}

TEST(Simulate, SpreadsTheMeansLogUniformlyAndChangesBothDirections) {
  SimulationSettings settings;
  settings.gene_count = 4000;
  settings.de_fraction = 0.5;
  int below_geometric_middle = 0, up = 0, down = 0;
  const double middle = std::sqrt(settings.min_mean * settings.max_mean);
  for (const SimulatedGene& gene : simulate_genes(settings)) {
    if (gene.mu_x < middle) ++below_geometric_middle;
    if (gene.log2_fold > 0) ++up;
    if (gene.log2_fold < 0) ++down;
  }
  // Halves of 4000 and of 2000 draws: sd 32 and 22; tolerances of 5 sd.
  EXPECT_NEAR(below_geometric_middle, 2000, 160);
  EXPECT_NEAR(up, 1000, 110);
  EXPECT_EQ(up + down, 2000);
}

TEST(Simulate, FormatsTheDataFileAndTheTruthTable) {
  SimulatedGene gene;
  gene.id = "G00001";
  gene.name = "gene00001";
  gene.mu_x = 100.0;
  gene.mu_y = 400.0;
  gene.changed = true;
  gene.log2_fold = 2.0;
  gene.x = {101.23449, -0.5};
  gene.y = {399.99951, 1234.5678};
  EXPECT_EQ(format_expression_data({gene}),
            "ID Name X0 Y0 X1 Y1\nG00001 gene00001 101.234 400.000 -0.500 1234.568\n");
  EXPECT_EQ(format_truth_table({gene}),
            "ID\tName\tmu_x\tmu_y\tchanged\tlog2_fold\n"
            "G00001\tgene00001\t100.000\t400.000\t1\t2.0000\n");
}

TEST(Simulate, RefusesSettingsOutsideTheirRanges) {
  auto with = [](auto change) {
    SimulationSettings settings;
    change(settings);
    return simulation_settings_problem(settings);
  };
  EXPECT_EQ(with([](SimulationSettings&) {}), "");
  EXPECT_NE(with([](SimulationSettings& s) { s.gene_count = 0; }), "");
  EXPECT_EQ(with([](SimulationSettings& s) { s.gene_count = 1'000'000; }), "");
  EXPECT_NE(with([](SimulationSettings& s) { s.replicate_count = 101; }), "");
  EXPECT_NE(with([](SimulationSettings& s) { s.de_fraction = -0.1; }), "");
  EXPECT_NE(with([](SimulationSettings& s) { s.model.rho_eps = 1.01; }), "");
  EXPECT_NE(with([](SimulationSettings& s) { s.model.sigma_del_y = -1; }), "");
  EXPECT_NE(with([](SimulationSettings& s) { s.min_mean = 0; }), "");
  EXPECT_NE(with([](SimulationSettings& s) { s.d0 = 0; }), "");
  EXPECT_NE(with([](SimulationSettings& s) { s.s0 = -0.1; }), "");
  EXPECT_NE(with([](SimulationSettings& s) { s.t_df = 0; }), "");
}

TEST(Simulate, WritesTheDataFileBesideItsTruthAndReportsAnUnwritablePath) {
  TempDir dir;
  SimulationSettings settings;
  settings.gene_count = 5;
  settings.replicate_count = 2;
  EXPECT_EQ(write_simulation(settings, dir.file("s.txt")), "");
  const std::vector<SimulatedGene> genes = simulate_genes(settings);
  EXPECT_EQ(read_file(dir.file("s.txt")), format_expression_data(genes));
  EXPECT_EQ(read_file(dir.file("s.txt.truth.tsv")), format_truth_table(genes));

  const std::string failure = write_simulation(settings, dir.file("no/such/folder/s.txt"));
  EXPECT_NE(failure.find("cannot write"), std::string::npos) << failure;
}

// The log-variance family: with a huge d0 every gene has the variance s0^2, so log2(x / mu_x)
// has sd s0 across all pairs; with d0 = 4 the per-gene variances spread, so their logs vary
// across genes by far more than sampling alone (20 pairs) explains. 40000 draws give an sd to
// about 0.4%.
TEST(Simulate, LogVarianceFamilyScattersOnTheLogScaleWithAVarianceDrawnPerGene) {
  SimulationSettings settings;
  settings.gene_count = 2000;
  settings.replicate_count = 20;
  settings.de_fraction = 0.0;
  settings.family = ErrorFamily::log_variance;
  settings.s0 = 0.4;
  settings.d0 = 1e6;
  std::vector<double> log_x, log_y;
  for (const SimulatedGene& gene : simulate_genes(settings))
    for (std::size_t j = 0; j < gene.x.size(); ++j) {
      log_x.push_back(std::log2(gene.x[j] / gene.mu_x));
      log_y.push_back(std::log2(gene.y[j] / gene.mu_y));
    }
  const Moments fixed = moments_of(log_x, log_y);
  EXPECT_NEAR(fixed.sd_a / 0.4, 1.0, 0.016);
  EXPECT_NEAR(fixed.sd_b / 0.4, 1.0, 0.016);
  EXPECT_NEAR(fixed.correlation, 0.0, 0.02);

  settings.d0 = 4;
  std::vector<double> log_variances;
  for (const SimulatedGene& gene : simulate_genes(settings)) {
    double sum = 0, squares = 0;
    for (const double x : gene.x) sum += std::log2(x / gene.mu_x);
    for (const double x : gene.x) {
      const double e = std::log2(x / gene.mu_x) - sum / 20;
      squares += e * e;
    }
    log_variances.push_back(std::log(squares / 19));
  }
  const Moments spread = moments_of(log_variances, log_variances);
  // Sampling alone: sd of log(chi2(19)/19) = sqrt(trigamma(9.5)) = 0.33; with d0 = 4 the
  // prior adds trigamma(2) = 0.64 to the variance, so the sd is about 0.9.
  EXPECT_GT(spread.sd_a, 0.7);
}

// The t family keeps the model's variances but has heavy tails: with 3 degrees of freedom a
// standardised error beyond 4 sd is about 40 times as frequent as for a normal (0.006% there).
TEST(Simulate, TFamilyKeepsTheModelsVarianceWithHeavierTails) {
  SimulationSettings settings;
  settings.gene_count = 2000;
  settings.replicate_count = 20;
  settings.de_fraction = 0.0;
  settings.model = {0.0, 0.0, 0.0, 40.0, 40.0};
  settings.family = ErrorFamily::t;
  settings.t_df = 3;
  std::vector<double> error_x, error_y;
  int beyond = 0;
  for (const SimulatedGene& gene : simulate_genes(settings))
    for (std::size_t j = 0; j < gene.x.size(); ++j) {
      error_x.push_back((gene.x[j] - gene.mu_x) / 40.0);
      error_y.push_back((gene.y[j] - gene.mu_y) / 40.0);
      if (std::fabs(error_x.back()) > 4) ++beyond;
    }
  const Moments m = moments_of(error_x, error_y);
  // t(3) has an infinite fourth moment, so the sample sd converges slowly: 5%.
  EXPECT_NEAR(m.sd_a, 1.0, 0.05);
  EXPECT_NEAR(m.correlation, 0.0, 0.02);
  EXPECT_GT(beyond, 40);  // a normal gives about 2.5 of the 40000
}

TEST(Simulate, FamiliesAreReproducibleAndTheDyeLineFollowsTheHeader) {
  for (const ErrorFamily family : {ErrorFamily::log_variance, ErrorFamily::t}) {
    SCOPED_TRACE(error_family_name(family));
    SimulationSettings settings;
    settings.gene_count = 50;
    settings.family = family;
    const std::string text = format_expression_data(simulate_genes(settings));
    EXPECT_EQ(format_expression_data(simulate_genes(settings)), text);
    settings.family = ErrorFamily::model;
    EXPECT_NE(format_expression_data(simulate_genes(settings)), text);
    ErrorFamily parsed = ErrorFamily::model;
    EXPECT_TRUE(parse_error_family(error_family_name(family), parsed));
    EXPECT_EQ(parsed, family);
  }
  SimulationSettings settings;
  settings.gene_count = 1;
  settings.replicate_count = 3;
  const std::string text = format_expression_data(simulate_genes(settings), true);
  EXPECT_TRUE(text.starts_with("ID Name X0 Y0 X1 Y1 X2 Y2\n#dye-of-X:\tCy3\tCy5\tCy3\nG00001 "))
      << text;
  ErrorFamily unchanged = ErrorFamily::t;
  EXPECT_FALSE(parse_error_family("normal", unchanged));
  EXPECT_EQ(unchanged, ErrorFamily::t);
}
