#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>

#include "data/expression_data.h"
#include "model/error_model_nll.h"
#include "model/fit_workspace.h"

namespace {

constexpr int kGeneCount = 20000;
constexpr int kReplicatesPerGene = 4;

// The error-parameter fit's view of a typical array: 20000 genes of 4 replicates, means spread
// over three decades, replicates drawn from the error model and stored as residuals, as the
// estimation driver hands them to the likelihood.
struct SimulatedSet {
  ExpressionData data;
  FitWorkspace ws;
  std::array<double, 6> parameters = {0, 0.15, 0.2, 0.3, 20.0, 25.0};

  SimulatedSet() {
    std::mt19937 generator(20240611);
    std::uniform_real_distribution<double> log10_mean(1.0, 4.0);
    std::normal_distribution<double> standard_normal(0.0, 1.0);
    data.gene_count = kGeneCount;
    for (int i = 0; i < kGeneCount; ++i) {
      const double mx = std::pow(10.0, log10_mean(generator));
      const double my = mx * std::pow(2.0, standard_normal(generator) * 0.5);
      ws.mu_x.push_back(static_cast<float>(mx));
      ws.mu_y.push_back(static_cast<float>(my));
      const double sd_x = std::sqrt(mx * mx * 0.15 * 0.15 + 20.0 * 20.0);
      const double sd_y = std::sqrt(my * my * 0.2 * 0.2 + 25.0 * 25.0);
      data.replicate_offset.push_back(data.x_flat.size());
      data.replicate_count.push_back(kReplicatesPerGene);
      for (int j = 0; j < kReplicatesPerGene; ++j) {
        data.x_flat.push_back(static_cast<float>(sd_x * standard_normal(generator)));
        data.y_flat.push_back(static_cast<float>(sd_y * standard_normal(generator)));
      }
    }
    ws.data = &data;
  }
  SimulatedSet(const SimulatedSet&) = delete;
  SimulatedSet& operator=(const SimulatedSet&) = delete;
};

SimulatedSet& simulated_set() {
  static SimulatedSet set;
  return set;
}

void BM_ErrorModelNll(benchmark::State& state) {
  SimulatedSet& set = simulated_set();
  for (auto _ : state) {
    benchmark::DoNotOptimize(error_model_nll(set.ws, set.parameters.data()));
  }
  state.SetItemsProcessed(state.iterations() * kGeneCount * kReplicatesPerGene);
}
BENCHMARK(BM_ErrorModelNll)->Unit(benchmark::kMicrosecond);

void BM_GradientEpsDel(benchmark::State& state) {
  SimulatedSet& set = simulated_set();
  std::array<double, 6> gradient{};
  for (auto _ : state) {
    gradient_eps_del(set.ws, set.parameters.data(), gradient.data());
    benchmark::DoNotOptimize(gradient.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kGeneCount * kReplicatesPerGene);
}
BENCHMARK(BM_GradientEpsDel)->Unit(benchmark::kMicrosecond);

}  // namespace
