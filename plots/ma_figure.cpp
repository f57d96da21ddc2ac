#include <cmath>

#include "plots/cut_points.h"
#include "plots/results_figures.h"
#include "plots/trend_line.h"

namespace {

constexpr const char* kOtherGenesLabel = "other genes";
// How far past the data a reference line reaches, in ranges of the data.
constexpr double kReferenceReach = 1000.0;

}  // namespace

void add_cut_points(PlotFigure& figure, const GeneResults& results, const GeneCut& cut,
                    double (*x_of)(const GeneResult&), double (*y_of)(const GeneResult&)) {
  figure.series = {{kOtherGenesLabel, kCrowdColour, 0.45, false},
                   {cut_label(results, cut), kCutColour, 0.9, true}};
  const std::vector<bool> past = genes_past_cut(results, cut);
  for (std::size_t i = 0; i < results.genes.size(); ++i) {
    const double x = x_of(results.genes[i]), y = y_of(results.genes[i]);
    if (!std::isfinite(x) || !std::isfinite(y)) {
      ++figure.left_out;
      continue;
    }
    figure.points.push_back({x, y, static_cast<int>(i), past[i] ? 1 : 0});
  }
}

PlotLine reference_line(double x0, double y0, double x1, double y1, const char* label) {
  const double dx = x1 - x0, dy = y1 - y0;
  return {{x0 - kReferenceReach * dx, x1 + kReferenceReach * dx},
          {y0 - kReferenceReach * dy, y1 + kReferenceReach * dy},
          label,
          kReferenceColour,
          true,
          true};
}

PlotFigure ma_figure(const GeneResults& results, const GeneCut& cut) {
  PlotFigure figure;
  figure.kind = PlotKind::ma;
  figure.title = "MA plot";
  add_cut_points(
      figure, results, cut, [](const GeneResult& g) { return g.ave_expr; },
      [](const GeneResult& g) { return g.log_fc; });
  std::vector<double> xs, ys;
  for (const PlotPoint& point : figure.points) {
    xs.push_back(point.x);
    ys.push_back(point.y);
  }
  // A mean near zero gives a logarithm far from the rest: such genes are drawn at the edge
  // rather than squeezing every other gene into a corner.
  figure.x = {"AveExpr (mean log2 intensity)", robust_scale_for(xs)};
  figure.y = {"logFC (log2 mu_X / mu_Y)", robust_scale_for(ys)};
  // Zero lies in the picture even when all genes lean one way, so the lean can be seen.
  if (!xs.empty()) {
    figure.y.scale = scale_for_range(std::min(figure.y.scale.low, 0.0),
                                     std::max(figure.y.scale.high, 0.0), false);
    figure.lines.push_back(reference_line(figure.x.scale.low, 0.0, figure.x.scale.high, 0.0, ""));
  }
  const TrendLine trend = trend_line(xs, ys);
  if (!trend.x.empty())
    figure.lines.push_back({trend.x, trend.y, "trend", kTrendColour, false, false});
  return figure;
}
