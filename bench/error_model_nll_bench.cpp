/*
 * Times the error model's likelihood and its gradient on one shared set of simulated residuals.
 * The set is built on the first call, ahead of the timed loops, and both benchmarks evaluate it at
 * the set's own parameters.
 */
#include <benchmark/benchmark.h>

#include <array>

#include "bench/bench_fixtures.h"
#include "data/expression_data.h"
#include "model/error_model_nll.h"
#include "model/fit_workspace.h"

namespace {

constexpr int kGeneCount = 20000;
constexpr int kReplicatesPerGene = 4;

// The error-parameter fit's view of a typical array: 20000 genes of 4 replicates.
ResidualSet& simulated_set() {
  static ResidualSet set(kGeneCount, kReplicatesPerGene);
  return set;
}

void BM_ErrorModelNll(benchmark::State& state) {
  ResidualSet& set = simulated_set();
  for (auto _ : state) {
    benchmark::DoNotOptimize(error_model_nll(set.ws, set.parameters.data()));
  }
  // Items are replicate pairs: 80000 for each pass over the set.
  state.SetItemsProcessed(state.iterations() * kGeneCount * kReplicatesPerGene);
}
BENCHMARK(BM_ErrorModelNll)->Unit(benchmark::kMicrosecond);

void BM_GradientEpsDel(benchmark::State& state) {
  ResidualSet& set = simulated_set();
  std::array<double, 6> gradient{};
  for (auto _ : state) {
    gradient_eps_del(set.ws, set.parameters.data(), gradient.data());
    benchmark::DoNotOptimize(gradient.data());
    // With the line above, this makes the compiler treat the gradient as read, so its stores
    // cannot be dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kGeneCount * kReplicatesPerGene);
}
BENCHMARK(BM_GradientEpsDel)->Unit(benchmark::kMicrosecond);

}  // namespace
