#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A small expression data file drawn from the error model with a fixed generator, so engine
// tests have data with known parameters that is the same on every machine.
struct SimulationRecipe {
  int genes = 40;
  int replicates = 3;
  // sigma_eps_x, sigma_eps_y, rho_eps, sigma_del_x, sigma_del_y (one-based like ErrorModel).
  std::array<double, 6> params = {0.0, 0.1, 0.1, 0.5, 20.0, 20.0};
  double changed_fraction = 0.2;  // genes whose Y mean is 4 times (or a quarter of) the X mean
  std::uint64_t seed = 7;
};

// The file's text: "ID Name X0 Y0 ..." and one line per gene, "g<i> n<i>" and the pairs.
// When `changed` is given it receives, per gene, whether its Y mean differs from its X mean.
std::string simulated_data_text(const SimulationRecipe& recipe, std::vector<bool>* changed = nullptr);
