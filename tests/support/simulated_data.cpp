#include "support/simulated_data.h"

#include <cmath>
#include <cstdio>

namespace {

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  double uniform() { return (next() >> 11) * 0x1.0p-53; }  // [0, 1)
  // Marsaglia's polar method: needs only log and sqrt, which are exact on every machine.
  double normal() {
    for (;;) {
      const double u = 2 * uniform() - 1, v = 2 * uniform() - 1;
      const double s = u * u + v * v;
      if (s > 0 && s < 1) return u * std::sqrt(-2 * std::log(s) / s);
    }
  }

 private:
  std::uint64_t state_;
};

}  // namespace

std::string simulated_data_text(const SimulationRecipe& recipe, std::vector<bool>* changed) {
  SplitMix64 random(recipe.seed);
  const auto& p = recipe.params;
  std::string text = "ID Name";
  for (int j = 0; j < recipe.replicates; ++j) {
    text += " X" + std::to_string(j) + " Y" + std::to_string(j);
  }
  text += "\n";
  char field[64];
  if (changed != nullptr) changed->assign(recipe.genes, false);
  for (int i = 0; i < recipe.genes; ++i) {
    const double mu_x = std::pow(10.0, 2.0 + 2.0 * random.uniform());
    double mu_y = mu_x;
    if (random.uniform() < recipe.changed_fraction) {
      mu_y = random.uniform() < 0.5 ? 4 * mu_x : mu_x / 4;
      if (changed != nullptr) (*changed)[i] = true;
    }
    text += "g" + std::to_string(i) + " n" + std::to_string(i);
    for (int j = 0; j < recipe.replicates; ++j) {
      const double z1 = random.normal(), z2 = random.normal();
      const double z3 = random.normal(), z4 = random.normal();
      const double x = mu_x + mu_x * p[1] * z1 + p[4] * z3;
      const double y =
          mu_y + mu_y * p[2] * (p[3] * z1 + std::sqrt(1 - p[3] * p[3]) * z2) + p[5] * z4;
      std::snprintf(field, sizeof field, " %.3f %.3f", std::abs(x), std::abs(y));
      text += field;
    }
    text += "\n";
  }
  return text;
}
