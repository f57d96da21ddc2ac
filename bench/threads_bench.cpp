// What the threads buy: one error-model pass per gene at 1, 4 and 16 pairs, a master iteration
// and a whole fit (ORLO to convergence, then DUK) on 1 to 15 threads (the whole fit by each
// method at 2,000 to 200,000 genes is in fit_methods_bench.cpp). Wall time throughout
// (UseRealTime), since the work is shared among threads; run on an otherwise idle machine, or
// pinned with taskset on a shared one.
//   build/release/bench/orlo_duk_bench --benchmark_filter='Pass|MasterIteration|WholeFit'
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "data/expression_data.h"
#include "estimator/run_estimation.h"
#include "model/error_model_nll.h"
#include "model/fit_workspace.h"
#include "numeric/thread_pool.h"
#include "run/recording_reporter.h"
#include "significance/run_significance.h"
#include "simulation/simulate.h"

namespace {

constexpr int kPassGenes = 20000;

// kPassGenes genes of `pairs` replicate pairs, means over three decades, residuals drawn from
// the error model, as the estimation driver hands them to the likelihood.
struct ResidualSet {
  ExpressionData data;
  FitWorkspace ws;
  std::array<double, 6> parameters = {0, 0.15, 0.2, 0.3, 20.0, 25.0};

  explicit ResidualSet(int pairs) {
    std::mt19937 generator(20240611);
    std::uniform_real_distribution<double> log10_mean(1.0, 4.0);
    std::normal_distribution<double> standard_normal(0.0, 1.0);
    data.gene_count = kPassGenes;
    for (int i = 0; i < kPassGenes; ++i) {
      const double mx = std::pow(10.0, log10_mean(generator));
      const double my = mx * std::pow(2.0, standard_normal(generator) * 0.5);
      ws.mu_x.push_back(static_cast<float>(mx));
      ws.mu_y.push_back(static_cast<float>(my));
      const double sd_x = std::sqrt(mx * mx * 0.15 * 0.15 + 20.0 * 20.0);
      const double sd_y = std::sqrt(my * my * 0.2 * 0.2 + 25.0 * 25.0);
      data.replicate_offset.push_back(data.x_flat.size());
      data.replicate_count.push_back(pairs);
      for (int j = 0; j < pairs; ++j) {
        data.x_flat.push_back(static_cast<float>(sd_x * standard_normal(generator)));
        data.y_flat.push_back(static_cast<float>(sd_y * standard_normal(generator)));
      }
    }
    ws.data = &data;
  }
  ResidualSet(const ResidualSet&) = delete;
  ResidualSet& operator=(const ResidualSet&) = delete;
};

// Arguments: pairs per gene, threads. Items are genes, so items_per_second reads as genes per
// second and the time per gene is its inverse.
void BM_PassPerGene(benchmark::State& state) {
  ResidualSet set(static_cast<int>(state.range(0)));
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
  ResidualSet set(static_cast<int>(state.range(0)));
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

// A simulated data file in a folder of its own, removed afterwards.
class SimulatedFile {
 public:
  explicit SimulatedFile(int genes) {
    static int files_made = 0;  // a folder per file, so no file removes another's
    folder_ = std::filesystem::temp_directory_path() /
              ("orlo_duk_threads_bench_" + std::to_string(::getpid()) + "_" +
               std::to_string(genes) + "_" + std::to_string(files_made++));
    std::filesystem::create_directories(folder_);
    SimulationSettings settings;
    settings.gene_count = genes;
    write_simulation(settings, data());
  }
  ~SimulatedFile() { std::filesystem::remove_all(folder_); }
  std::string data() const { return (folder_ / "data.txt").string(); }
  std::string model() const { return (folder_ / "data.mod").string(); }
  std::string output() const { return (folder_ / "data.sig").string(); }

 private:
  std::filesystem::path folder_;
};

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
