// What the threads buy: one error-model pass per gene at 1, 4 and 16 pairs, a master iteration
// and a whole fit (ORLO to convergence, then DUK) on 1 to 15 threads (the whole fit by each
// method at 2,000 to 200,000 genes is in fit_methods_bench.cpp). Wall time throughout
// (UseRealTime), since the work is shared among threads; run on an otherwise idle machine, or
// pinned with taskset on a shared one.
//   build/release/bench/orlo_duk_bench --benchmark_filter='Pass|MasterIteration|WholeFit'
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "bench/bench_fixtures.h"
#include "data/expression_data.h"
#include "estimator/run_estimation.h"
#include "model/error_model_nll.h"
#include "model/fit_workspace.h"
#include "numeric/thread_pool.h"
#include "run/recording_reporter.h"
#include "significance/run_significance.h"

namespace {

constexpr int kPassGenes = 20000;

// Arguments: pairs per gene, threads. Items are genes, so items_per_second reads as genes per
// second and the time per gene is its inverse.
void BM_PassPerGene(benchmark::State& state) {
  ResidualSet set(kPassGenes, static_cast<int>(state.range(0)));
  ThreadPool pool(static_cast<int>(state.range(1)));
  set.ws.pool = &pool;
  for (auto _ : state) benchmark::DoNotOptimize(error_model_nll(set.ws, set.parameters.data()));
  state.SetItemsProcessed(state.iterations() * kPassGenes);
}
BENCHMARK(BM_PassPerGene)
    ->ArgNames({"pairs", "threads"})
    ->ArgsProduct({{1, 4, 16}, {1, 4, 8, 15}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

void BM_GradientPassPerGene(benchmark::State& state) {
  ResidualSet set(kPassGenes, static_cast<int>(state.range(0)));
  ThreadPool pool(static_cast<int>(state.range(1)));
  set.ws.pool = &pool;
  std::array<double, 6> gradient{};
  for (auto _ : state) {
    gradient_eps_del(set.ws, set.parameters.data(), gradient.data());
    benchmark::DoNotOptimize(gradient.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPassGenes);
}
BENCHMARK(BM_GradientPassPerGene)
    ->ArgNames({"pairs", "threads"})
    ->ArgsProduct({{1, 4, 16}, {1, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// ORLO held to its seven iterations (a threshold no change can miss) on 20000 genes of 4 pairs;
// items are master iterations. Argument: threads.
void BM_MasterIteration(benchmark::State& state) {
  static const SimulatedFile file(20000);
  constexpr int kIterations = 7;
  for (auto _ : state) {
    EstimationRequest request;
    request.data_path = file.data();
    request.model_path = file.model();
    request.use_tolerance = true;
    request.tolerance = 1e30;
    request.thread_count = static_cast<int>(state.range(0));
    RecordingReporter reporter;
    EstimatorMemory memory;
    run_estimation(reporter, request, memory);
    if (reporter.stop_requested()) state.SkipWithError(reporter.verbose_log().c_str());
  }
  state.SetItemsProcessed(state.iterations() * kIterations);
}
BENCHMARK(BM_MasterIteration)->DenseRange(1, 15)->UseRealTime()->Unit(benchmark::kMillisecond);

// The whole fit of a 2000-gene experiment, ORLO to convergence and DUK, on 1 to 15 threads.
void BM_WholeFit(benchmark::State& state) {
  static const SimulatedFile file(2000);
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    EstimationRequest request;
    request.data_path = file.data();
    request.model_path = file.model();
    request.thread_count = threads;
    RecordingReporter reporter;
    EstimatorMemory memory;
    run_estimation(reporter, request, memory);
    run_significance(reporter, file.data(), file.model(), file.output(), false, nullptr, threads);
    if (reporter.stop_requested()) state.SkipWithError(reporter.verbose_log().c_str());
  }
}
BENCHMARK(BM_WholeFit)->DenseRange(1, 15)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
