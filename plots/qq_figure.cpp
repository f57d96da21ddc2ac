/*
 * Pairs the k-th smallest finite lambda with the chi-square quantile of the k-th plotting
 * position. The genes are sorted through their indices, so each point still carries its gene's
 * place in the results. The axis ranges are taken from the finished points, and the identity line
 * is added last.
 */
#include <algorithm>
#include <cmath>
#include <numeric>

#include "plots/chi_square_quantile.h"
#include "plots/cut_points.h"
#include "plots/results_figures.h"

PlotFigure qq_figure(const GeneResults& results) {
  PlotFigure figure;
  figure.kind = PlotKind::qq;
  figure.title = "QQ plot of lambda";
  figure.series = {{"genes", kCrowdColour, 0.6, false}};
  std::vector<int> order;
  for (std::size_t i = 0; i < results.genes.size(); ++i) {
    if (std::isfinite(results.genes[i].lambda)) {
      order.push_back(static_cast<int>(i));
    } else {
      ++figure.left_out;
    }
  }
  // Ties keep file order, so the picture is the same on every run.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return results.genes[a].lambda < results.genes[b].lambda; });
  const int n = static_cast<int>(order.size());
  double largest = 0.0;
  for (int k = 0; k < n; ++k) {
    const double expected = chi_square_1_quantile(plotting_position(k + 1, n));
    const double observed = results.genes[order[k]].lambda;
    figure.points.push_back({expected, observed, order[k], 0});
    // The expected values count as well, so the lambda axis also reaches the upper end of the
    // identity line when all lambdas are small.
    largest = std::max({largest, expected, observed});
  }
  figure.x.label = "chi-square(1) quantile";
  figure.y.label = "lambda";
  // Observed points beyond the expected range stretch only the lambda axis.
  double expected_high = 0.0, observed_low = 0.0;
  for (const PlotPoint& point : figure.points) {
    expected_high = std::max(expected_high, point.x);
    observed_low = std::min(observed_low, point.y);
  }
  // Without points the range is 0..1 instead of an empty one.
  figure.x.scale = scale_for_range(0.0, n > 0 ? expected_high : 1.0, false);
  figure.y.scale = scale_for_range(observed_low, n > 0 ? largest : 1.0, false);
  // The two points only set the direction: reference_line extends them to -1000..1001 on both
  // axes.
  figure.lines.push_back(reference_line(0.0, 0.0, 1.0, 1.0, "identity"));
  return figure;
}
