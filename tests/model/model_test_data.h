#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "data/expression_data.h"
#include "model/fit_workspace.h"

// One gene's replicate pairs, channel X and channel Y.
struct TestGene {
  std::vector<float> x;
  std::vector<float> y;
};

// A data set holding the given genes in order, laid out in the flat arrays as the reader lays
// them out.
inline ExpressionData make_expression_data(const std::vector<TestGene>& genes) {
  ExpressionData data;
  data.gene_count = static_cast<int>(genes.size());
  for (const TestGene& gene : genes) {
    data.replicate_offset.push_back(data.x_flat.size());
    data.replicate_count.push_back(static_cast<int>(gene.x.size()));
    data.x_flat.insert(data.x_flat.end(), gene.x.begin(), gene.x.end());
    data.y_flat.insert(data.y_flat.end(), gene.y.begin(), gene.y.end());
  }
  return data;
}

// A one-based error model: sigma_eps_x, sigma_eps_y, rho_eps, sigma_del_x, sigma_del_y.
inline ErrorModel make_model(double sigma_eps_x, double sigma_eps_y, double rho_eps,
                             double sigma_del_x, double sigma_del_y) {
  return ErrorModel{0.0, sigma_eps_x, sigma_eps_y, rho_eps, sigma_del_x, sigma_del_y};
}

// A central difference of f along coordinate k of the one-based point, with step h.
template <class F, std::size_t N>
double central_difference(F&& f, std::array<double, N> point, int k, double h) {
  std::array<double, N> up = point;
  std::array<double, N> down = point;
  up[k] += h;
  down[k] -= h;
  return (f(up.data()) - f(down.data())) / (2 * h);
}
