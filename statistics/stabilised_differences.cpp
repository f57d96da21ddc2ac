#include "statistics/stabilised_differences.h"

#include <algorithm>
#include <cmath>

namespace {

// The smallest scale, relative to the median positive intensity: below it asinh(v / c) would
// send values near zero to minus infinity as a logarithm does.
constexpr double kSmallestScaleShare = 1e-3;

double median_positive_intensity(const ExpressionData& data) {
  std::vector<float> positive;
  for (const float v : data.x_flat)
    if (v > 0.0f) positive.push_back(v);
  for (const float v : data.y_flat)
    if (v > 0.0f) positive.push_back(v);
  if (positive.empty()) return 1.0;
  const std::size_t half = positive.size() / 2;
  std::nth_element(positive.begin(), positive.begin() + static_cast<std::ptrdiff_t>(half),
                   positive.end());
  return positive[half];
}

}  // namespace

StabilisedDifferences stabilised_differences(const ExpressionData& data, const ErrorModel& model) {
  // The model's parameters; the additive deviations enter only as squares.
  const double eps_x = model[kSigmaEpsX], eps_y = model[kSigmaEpsY], rho = model[kRhoEps];
  const double del_x_sq = model[kSigmaDelX] * model[kSigmaDelX];
  const double del_y_sq = model[kSigmaDelY] * model[kSigmaDelY];
  const double eps_sq = (eps_x * eps_x + eps_y * eps_y) / 2.0;
  const double del_sq = (del_x_sq + del_y_sq) / 2.0;
  // Variance of x - y at a common mean m: eps_diff m^2 + del_diff.
  const double eps_diff = eps_x * eps_x + eps_y * eps_y - 2.0 * eps_x * eps_y * rho;
  const double del_diff = del_x_sq + del_y_sq;

  StabilisedDifferences out;
  const bool linear = !(eps_sq > 0.0);
  if (linear) {
    out.scale = 1.0;
  } else {
    out.scale = std::sqrt(del_sq / eps_sq);
    const double smallest = kSmallestScaleShare * median_positive_intensity(data);
    if (!(out.scale >= smallest)) out.scale = smallest;
  }
  const double c = out.scale;
  auto h = [linear, c](double v) { return linear ? v / c : std::asinh(v / c); };

  const int G = data.gene_count;
  out.offset.resize(G);
  out.count.resize(G);
  out.variance_factor.resize(G);
  out.difference.reserve(data.x_flat.size());
  for (int i = 0; i < G; ++i) {
    const int n = data.replicate_count[i];
    const float* x = data.x_values(i);
    const float* y = data.y_values(i);
    out.offset[i] = out.difference.size();
    out.count[i] = n;
    double level_sum = 0.0;
    for (int j = 0; j < n; ++j) {
      const double hx = h(x[j]);
      const double hy = h(y[j]);
      out.difference.push_back(hx - hy);
      level_sum += (hx + hy) / 2.0;
    }
    // The gene's common mean, back from the stabilised scale; h'(m)^2 = 1 / (c^2 + m^2).
    const double level = level_sum / n;
    const double m = linear ? level * c : c * std::sinh(level);
    const double slope_sq = linear ? 1.0 / (c * c) : 1.0 / (c * c + m * m);
    const double factor = slope_sq * (eps_diff * m * m + del_diff);
    out.variance_factor[i] = factor > 0.0 && std::isfinite(factor) ? factor : std::nan("");
  }
  return out;
}
