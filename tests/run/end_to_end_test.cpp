// Both engines on data with known answers: a simulated set drawn from the error model, and the
// real swirl experiment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "data/read_expression_data.h"
#include "estimator/estimator_memory.h"
#include "estimator/model_file.h"
#include "model/gene_mean_nll.h"
#include "numeric/frprmn.h"
#include "run/file_ptr.h"
#include "run/recording_reporter.h"
#include "run/run_sequence.h"
#include "support/simulated_data.h"
#include "support/test_files.h"

namespace {

struct GeneResult {
  double mu_x, mu_y, lambda, ratio;
};

// The five result fields at the end of each data line of a significance output; lines that
// yielded no gene end in " - " and give none.
std::vector<GeneResult> read_results(const std::string& output, int* lines_without_result) {
  std::vector<GeneResult> results;
  std::istringstream in(output);
  std::string line;
  std::getline(in, line);  // header
  *lines_without_result = 0;
  while (std::getline(in, line)) {
    if (line.size() >= 3 && line.compare(line.size() - 3, 3, " - ") == 0) {
      ++*lines_without_result;
      continue;
    }
    GeneResult r{};
    char flag;
    const std::string tail = line.substr(line.size() - 47);
    if (std::sscanf(tail.c_str(), "%lf %lf %lf %lf %c", &r.mu_x, &r.mu_y, &r.lambda, &r.ratio,
                    &flag) == 5) {
      results.push_back(r);
    }
  }
  return results;
}

// The negative log-likelihood of the error parameters with every gene's means fitted anew: the
// quantity ORLO maximises the likelihood of, as a function of the five parameters alone.
double profile_nll(ExpressionData& data, const ErrorModel& model) {
  FitWorkspace ws;
  ws.data = &data;
  ws.model = model;
  LineSearchState line_search;
  line_search.LINMIN_TOL = 1e-10f;
  auto f = [&ws](double* m) { return gene_mean_nll(ws, m); };
  auto df = [&ws](double* m, double* g) { gene_mean_gradient(ws, m, g); };
  double total = 0.0;
  for (int i = 0; i < data.gene_count; ++i) {
    ws.current_gene = i;
    const float* x = data.x_values(i);
    const float* y = data.y_values(i);
    const int n = data.replicate_count[i];
    double m[3] = {0.0, std::accumulate(x, x + n, 0.0) / n, std::accumulate(y, y + n, 0.0) / n};
    int iterations;
    double value;
    frprmn(line_search, m, 2, 1e-12, iterations, value, f, df);
    total += value;
  }
  return total;
}

TEST(EndToEnd, FittedParametersMaximiseTheLikelihoodAndChangedGenesRankFirst) {
  TempDir dir;
  SimulationRecipe recipe;
  recipe.genes = 300;
  recipe.replicates = 4;
  recipe.params = {0.0, 0.12, 0.10, 0.6, 25.0, 30.0};
  recipe.changed_fraction = 0.15;
  recipe.seed = 2024;
  std::vector<bool> truly_changed;
  const std::string text = simulated_data_text(recipe, &truly_changed);
  RunSettings settings;
  settings.data_file = dir.file("sim.txt");
  settings.model_file = dir.file("sim.mod");
  settings.output_file = dir.file("sim.sig");
  write_file(settings.data_file, text);
  EstimatorMemory memory;
  RecordingReporter reporter;
  run_sequence(reporter, settings, memory);
  ASSERT_FALSE(reporter.stop_requested()) << reporter.verbose_log();

  ExpressionData data;
  {
    FilePtr stream = open_file(settings.data_file, "r");
    read_expression_data(reporter, stream.get(), data);
  }
  FitWorkspace ws;
  ws.data = &data;
  {
    FilePtr stream = open_file(settings.model_file, "r");
    read_model_file(stream.get(), ws);
  }
  const ErrorModel fitted = ws.model;

  // Each parameter moved a little either way gives a worse profile likelihood. The model file
  // holds five decimals, so the optimum is met to within that rounding: allow 1e-3 of the
  // likelihood's value.
  const double at_fit = profile_nll(data, fitted);
  const double kRoundingSlack = 1e-3;
  for (int k = 1; k <= 5; ++k) {
    for (double factor : {0.95, 1.05}) {
      SCOPED_TRACE("parameter " + std::to_string(k) + " times " + std::to_string(factor));
      ErrorModel moved = fitted;
      moved[k] *= factor;
      EXPECT_GT(profile_nll(data, moved), at_fit - kRoundingSlack);
    }
  }

  // Fitting two free means per gene lowers the fitted deviations by about sqrt((n-1)/n); after
  // that correction they lie near the truth, within what 300 genes can resolve.
  const double shrink = std::sqrt((recipe.replicates - 1.0) / recipe.replicates);
  for (int k : {1, 2, 4, 5}) {
    SCOPED_TRACE("parameter " + std::to_string(k));
    EXPECT_NEAR(std::abs(fitted[k]), recipe.params[k] * shrink, 0.25 * recipe.params[k]);
  }

  // The genes simulated with a fourfold change are the ones with the largest lambda.
  int without_result = 0;
  const std::vector<GeneResult> results =
      read_results(read_file(settings.output_file), &without_result);
  ASSERT_EQ(results.size(), 300u);
  EXPECT_EQ(without_result, 0);
  std::vector<int> order(results.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return results[a].lambda > results[b].lambda; });
  const int changed_count =
      static_cast<int>(std::count(truly_changed.begin(), truly_changed.end(), true));
  int truly_changed_in_top = 0;
  for (int rank = 0; rank < changed_count; ++rank)
    truly_changed_in_top += truly_changed[order[rank]];
  EXPECT_GT(changed_count, 20);
  EXPECT_GE(truly_changed_in_top, changed_count * 9 / 10);
}

TEST(EndToEnd, SwirlExperimentGetsOneResultPerSpotAndFindsBmp2AndDlx3LowerInSwirl) {
  TempDir dir;
  RunSettings settings;
  settings.data_file = example_data_path("swirl/swirl_bgsub.txt");
  settings.model_file = dir.file("swirl.mod");
  settings.output_file = dir.file("swirl.sig");
  EstimatorMemory memory;
  RecordingReporter reporter;
  run_sequence(reporter, settings, memory);
  ASSERT_FALSE(reporter.stop_requested()) << reporter.verbose_log();

  int without_result = 0;
  const auto results = read_results(read_file(settings.output_file), &without_result);
  ASSERT_EQ(results.size(), 8448u);
  EXPECT_EQ(without_result, 0);
  // Spots 1609, 1611, 3721 and 3723 (counting from 1) are BMP2 and Dlx3: X is the wild type,
  // so their ratio log10(mu_X / mu_Y) is clearly positive and their lambda among the largest.
  std::vector<double> lambdas;
  for (const auto& r : results) lambdas.push_back(r.lambda);
  std::vector<double> sorted = lambdas;
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  const double top_two_percent = sorted[sorted.size() / 50];
  for (int spot : {1609, 1611, 3721, 3723}) {
    SCOPED_TRACE("spot " + std::to_string(spot));
    EXPECT_GT(results[spot - 1].ratio, 0.3);
    EXPECT_GE(results[spot - 1].lambda, top_two_percent);
  }
}

}  // namespace
