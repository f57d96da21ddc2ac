// Whole engine runs on simulated arrays, the baseline for making the engines fast: ORLO held to
// its minimum of seven master iterations (a tolerance no change can miss), and DUK on the model
// that run wrote.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_fixtures.h"
#include "estimator/run_estimation.h"
#include "run/recording_reporter.h"
#include "significance/run_significance.h"

namespace {

EstimationRequest seven_iterations(const SimulatedFile& file) {
  EstimationRequest request;
  request.data_path = file.data();
  request.model_path = file.model();
  request.use_tolerance = true;
  request.tolerance = 1e30;
  return request;
}

void BM_OrloSevenIterations(benchmark::State& state) {
  const SimulatedFile file(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    RecordingReporter reporter;
    EstimatorMemory memory;
    run_estimation(reporter, seven_iterations(file), memory);
    if (reporter.stop_requested()) state.SkipWithError(reporter.verbose_log().c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OrloSevenIterations)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_Duk(benchmark::State& state) {
  const SimulatedFile file(static_cast<int>(state.range(0)));
  {
    RecordingReporter reporter;
    EstimatorMemory memory;
    run_estimation(reporter, seven_iterations(file), memory);
  }
  for (auto _ : state) {
    RecordingReporter reporter;
    run_significance(reporter, file.data(), file.model(), file.output(), false);
    if (reporter.stop_requested()) state.SkipWithError(reporter.verbose_log().c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Duk)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
