#include <cfloat>
#include <cmath>

#include "plots/cut_points.h"
#include "plots/results_figures.h"

namespace {

double minus_log10_p(const GeneResult& gene) {
  if (std::isnan(gene.p_value)) return gene.p_value;
  return -std::log10(std::max(gene.p_value, DBL_MIN));
}

}  // namespace

PlotFigure volcano_figure(const GeneResults& results, const GeneCut& cut) {
  PlotFigure figure;
  figure.kind = PlotKind::volcano;
  figure.title = "Volcano plot";
  const bool by_p = results.has_p_value;
  add_cut_points(
      figure, results, cut, [](const GeneResult& g) { return g.log_fc; },
      by_p ? &minus_log10_p : [](const GeneResult& g) { return g.lambda; });
  std::vector<double> xs, ys;
  for (const PlotPoint& point : figure.points) {
    xs.push_back(point.x);
    ys.push_back(point.y);
  }
  // Far logFC outliers (a mean near zero) go to the edge; the statistic's axis shows all, its
  // far values being the genes that matter.
  figure.x = {"logFC (log2 mu_X / mu_Y)", robust_scale_for(xs)};
  figure.y = {by_p ? "-log10 P.Value" : "lambda", scale_for(ys, false)};
  // The statistic starts at zero; the axis too, so heights compare.
  if (!ys.empty())
    figure.y.scale = scale_for_range(std::min(0.0, figure.y.scale.low), figure.y.scale.high, false);
  return figure;
}
