/*
 * Makes two kinds of benchmark input: residuals drawn straight into memory from a fixed seed, and
 * a simulated data file whose folder lives exactly as long as its object.
 */
#include "bench/bench_fixtures.h"

#include <unistd.h>

#include <cmath>
#include <random>

#include "simulation/simulate.h"

ResidualSet::ResidualSet(int genes, int pairs) {
  std::mt19937 generator(20240611);
  std::uniform_real_distribution<double> log10_mean(1.0, 4.0);
  std::normal_distribution<double> standard_normal(0.0, 1.0);
  data.gene_count = genes;
  for (int i = 0; i < genes; ++i) {
    const double mx = std::pow(10.0, log10_mean(generator));
    // The Y mean is the X mean times 2^(z/2), so with mx = 1000 a draw of z = 1 gives about 1414.
    const double my = mx * std::pow(2.0, standard_normal(generator) * 0.5);
    ws.mu_x.push_back(static_cast<float>(mx));
    ws.mu_y.push_back(static_cast<float>(my));
    // These constants repeat entries 1, 2, 4 and 5 of `parameters`, so change both together. For
    // mx = 1000, sd_x is sqrt(150^2 + 20^2), about 151.
    const double sd_x = std::sqrt(mx * mx * 0.15 * 0.15 + 20.0 * 20.0);
    const double sd_y = std::sqrt(my * my * 0.2 * 0.2 + 25.0 * 25.0);
    // Taken before the gene's residuals are appended, so it indexes the first of them.
    data.replicate_offset.push_back(data.x_flat.size());
    data.replicate_count.push_back(pairs);
    for (int j = 0; j < pairs; ++j) {
      data.x_flat.push_back(static_cast<float>(sd_x * standard_normal(generator)));
      data.y_flat.push_back(static_cast<float>(sd_y * standard_normal(generator)));
    }
  }
  ws.data = &data;
}

SimulatedFile::SimulatedFile(int genes) {
  static int files_made = 0;
  folder_ = std::filesystem::temp_directory_path() /
            ("orlo_duk_bench_" + std::to_string(::getpid()) + "_" + std::to_string(genes) + "_" +
             std::to_string(files_made++));
  std::filesystem::create_directories(folder_);
  SimulationSettings settings;
  settings.gene_count = genes;
  write_simulation(settings, data());
}

SimulatedFile::~SimulatedFile() { std::filesystem::remove_all(folder_); }
