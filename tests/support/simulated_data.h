#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A small expression data file drawn from the error model by the program's own simulator, with
// the settings engine tests want: means between 100 and 10000, changed genes fourfold up or down.
struct SimulationRecipe {
  int genes = 40;
  int replicates = 3;
  // sigma_eps_x, sigma_eps_y, rho_eps, sigma_del_x, sigma_del_y (one-based like ErrorModel).
  std::array<double, 6> params = {0.0, 0.1, 0.1, 0.5, 20.0, 20.0};
  double changed_fraction = 0.2;  // genes whose Y mean is 4 times (or a quarter of) the X mean
  std::uint64_t seed = 7;
};

// The file's text: "ID Name X0 Y0 ..." and one line per gene.
// When `changed` is given it receives, per gene, whether its Y mean differs from its X mean.
std::string simulated_data_text(const SimulationRecipe& recipe,
                                std::vector<bool>* changed = nullptr);
