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
