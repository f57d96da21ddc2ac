// A whole ORLO fit by each method, to its own convergence, on simulated arrays of 2,000, 20,000
// and 200,000 genes x 4 pairs (seed 1), on one thread and on every core. The alternating method
// takes minutes from 20,000 genes on; those cases, and 200,000 genes by either method, run only
// with ORLO_DUK_BENCH_LARGE=1 in the environment.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "estimator/run_estimation.h"
#include "numeric/thread_pool.h"
#include "run/recording_reporter.h"
#include "simulation/simulate.h"

namespace {

// One simulated file per gene count, made on first use and removed at exit.
class SimulatedFiles {
 public:
  ~SimulatedFiles() {
    for (const auto& [genes, folder] : folders_) std::filesystem::remove_all(folder);
  }
  std::string data(int genes) {
    auto& folder = folders_[genes];
    if (folder.empty()) {
      folder = std::filesystem::temp_directory_path() /
               ("orlo_duk_fit_bench_" + std::to_string(::getpid()) + "_" + std::to_string(genes));
      std::filesystem::create_directories(folder);
      SimulationSettings settings;
      settings.gene_count = genes;
      write_simulation(settings, (folder / "data.txt").string());
    }
    return (folder / "data.txt").string();
  }

 private:
  std::map<int, std::filesystem::path> folders_;
};

SimulatedFiles& files() {
  static SimulatedFiles instance;
  return instance;
}

void whole_fit(benchmark::State& state, FitMethod method) {
  const int genes = static_cast<int>(state.range(0));
  EstimationRequest request;
  request.data_path = files().data(genes);
  request.model_path = *request.data_path + ".mod";
  request.method = method;
  request.thread_count = static_cast<int>(state.range(1));
  for (auto _ : state) {
    RecordingReporter reporter;
    EstimatorMemory memory;
    run_estimation(reporter, request, memory);
    if (reporter.stop_requested()) state.SkipWithError(reporter.verbose_log().c_str());
  }
  state.SetItemsProcessed(state.iterations() * genes);
}

void BM_WholeFitNewton(benchmark::State& state) { whole_fit(state, FitMethod::newton); }
void BM_WholeFitAlternating(benchmark::State& state) { whole_fit(state, FitMethod::alternating); }

bool large_cases() {
  const char* flag = std::getenv("ORLO_DUK_BENCH_LARGE");
  return flag != nullptr && std::string(flag) == "1";
}

const int kRegistered = [] {
  const int cores = usable_core_count();
  auto* newton = benchmark::RegisterBenchmark("BM_WholeFitNewton", BM_WholeFitNewton);
  auto* alternating =
      benchmark::RegisterBenchmark("BM_WholeFitAlternating", BM_WholeFitAlternating);
  for (int threads : {1, cores}) {
    newton->Args({2000, threads})->Args({20000, threads});
    alternating->Args({2000, threads});
    if (large_cases()) {
      newton->Args({200000, threads});
      alternating->Args({20000, threads})->Args({200000, threads});
    }
  }
  for (auto* b : {newton, alternating})
    b->ArgNames({"genes", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
  alternating->Iterations(1);
  return 0;
}();

}  // namespace
