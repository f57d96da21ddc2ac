/*
 * Times the normalisation of a whole simulated slide by two loess methods, and the lowess smoother
 * by itself at three sizes. Inputs are drawn from fixed seeds before the timed loops, so the
 * methods are compared on equal data.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "import/import_settings.h"
#include "import/lowess.h"
#include "import/normalise_slide.h"

namespace {

// A slide as the swirl arrays are: 8448 spots in 16 print-tip blocks of 528, intensities over
// three decades, a dye curve in A and noise in M.
struct Slide {
  std::vector<std::optional<Intensity>> x, y;
  std::vector<int> blocks;

  explicit Slide(int spots) {
    std::mt19937 generator(20011108);
    std::uniform_real_distribution<double> log10_intensity(2.0, 5.0);
    std::normal_distribution<double> noise(0.0, 0.3);
    for (int i = 0; i < spots; ++i) {
      const double xi = std::pow(10.0, log10_intensity(generator));
      // M is the log2 ratio of y to x: at xi = 1000 the curve gives 0.5 * sin(3), about 0.07,
      // before noise.
      const double m = 0.5 * std::sin(std::log10(xi)) + noise(generator);
      x.push_back(Intensity{xi, 0, false});
      y.push_back(Intensity{xi * std::exp2(m), 0, false});
      // Integer division puts spots 0 to 527 in block 0 and the last, 8447, in block 15.
      blocks.push_back(i / 528);
    }
  }
};

void BM_NormaliseSlide(benchmark::State& state, Normalisation method) {
  const Slide slide(8448);
  for (auto _ : state) {
    // Each round starts from fresh copies, as the call takes x and y as writable vectors; the
    // copying is part of the measured time.
    auto x = slide.x;
    auto y = slide.y;
    normalise_slide(x, y, {}, slide.blocks, method);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations() * 8448);
}
BENCHMARK_CAPTURE(BM_NormaliseSlide, loess, Normalisation::loess)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NormaliseSlide, printtip_loess, Normalisation::printtip_loess)
    ->Unit(benchmark::kMillisecond);

// The smoother alone on a sorted slide, by the number of points.
void BM_Lowess(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> a(5.0, 16.0);
  std::normal_distribution<double> noise(0.0, 0.3);
  std::vector<double> x(n), y(n);
  for (double& value : x) value = a(generator);
  std::sort(x.begin(), x.end());
  // y is computed after the sort, so each value belongs to the x at its index.
  for (int k = 0; k < n; ++k) y[k] = 0.3 * std::sin(x[k]) + noise(generator);
  const double delta = lowess_default_delta(x);
  for (auto _ : state) benchmark::DoNotOptimize(lowess(x, y, 0.3, 3, delta));
  state.SetComplexityN(n);
}
BENCHMARK(BM_Lowess)->Arg(528)->Arg(8448)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
