#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plots/chi_square_quantile.h"
#include "plots/fit_figure.h"
#include "plots/gene_cut.h"
#include "plots/plot_frame.h"
#include "plots/results_figures.h"
#include "results/read_gene_results.h"
#include "support/test_files.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

GeneResults fixture_results() {
  GeneResults results;
  EXPECT_EQ(read_gene_results(fixture_path("results/small.tsv"), results), "");
  return results;
}

GeneResult gene(double mu_x, double mu_y, double lambda) {
  GeneResult g;
  g.mu_x = mu_x;
  g.mu_y = mu_y;
  g.lambda = lambda;
  g.log_fc = log_fold_change(mu_x, mu_y);
  g.ave_expr = average_expression(mu_x, mu_y);
  return g;
}

// Every coordinate a drawing gets is finite, and positive on a log axis.
void expect_drawable(const PlotFigure& figure) {
  auto drawable = [](double v, bool log) { return std::isfinite(v) && (!log || v > 0); };
  for (const PlotPoint& point : figure.points) {
    EXPECT_TRUE(drawable(point.x, figure.x.scale.log));
    EXPECT_TRUE(drawable(point.y, figure.y.scale.log));
    EXPECT_GE(point.series, 0);
    EXPECT_LT(point.series, static_cast<int>(figure.series.size()));
  }
  for (const PlotLine& line : figure.lines) {
    ASSERT_EQ(line.x.size(), line.y.size());
    for (std::size_t k = 0; k < line.x.size(); ++k) {
      EXPECT_TRUE(drawable(line.x[k], figure.x.scale.log));
      EXPECT_TRUE(drawable(line.y[k], figure.y.scale.log));
    }
  }
  for (const Scale& scale : {figure.x.scale, figure.y.scale}) {
    EXPECT_TRUE(drawable(scale.low, scale.log));
    EXPECT_TRUE(drawable(scale.high, scale.log));
    EXPECT_LT(scale.low, scale.high);
  }
}

}  // namespace

TEST(GeneCut, TakesAdjustedPValuesWhenTheyExistElseTheTopByLambda) {
  const GeneResults results = fixture_results();
  EXPECT_EQ(genes_past_cut(results, GeneCut{}),
            (std::vector<bool>{true, true, false, false, false, false}));
  EXPECT_EQ(cut_label(results, GeneCut{}), "adj.P.Val <= 0.05");
  GeneCut top{false, 0.05, 3};
  EXPECT_EQ(genes_past_cut(results, top),
            (std::vector<bool>{true, true, false, false, false, true}));
  EXPECT_EQ(cut_label(results, top), "top 3 by lambda");
  // Ties go to the gene earlier in the file; NaN never passes.
  GeneResults tied;
  tied.genes = {gene(1, 1, 5), gene(1, 1, kNaN), gene(1, 1, 5), gene(1, 1, 7)};
  EXPECT_EQ(genes_past_cut(tied, GeneCut{true, 0.05, 2}),
            (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(genes_past_cut(tied, GeneCut{true, 0.05, 10}),
            (std::vector<bool>{true, false, true, true}));
}

TEST(MaFigure, PlacesEachGeneAtAveExprAndLogFcAndColoursTheCut) {
  const GeneResults results = fixture_results();
  const PlotFigure figure = ma_figure(results, GeneCut{});
  ASSERT_EQ(figure.points.size(), 5u);  // g5 has no logFC
  EXPECT_EQ(figure.left_out, 1);
  EXPECT_EQ(figure.points[0].x, 11);
  EXPECT_EQ(figure.points[0].y, 2);
  EXPECT_EQ(figure.points[0].gene, 0);
  EXPECT_EQ(figure.points[0].series, 1);
  EXPECT_EQ(figure.points[4].gene, 5);
  EXPECT_EQ(figure.points[4].series, 0);
  EXPECT_TRUE(figure.series[1].on_top);
  EXPECT_FALSE(figure.x.scale.log);
  EXPECT_TRUE(figure.y.scale.shows(0.0));
  // The zero line and the trend.
  ASSERT_EQ(figure.lines.size(), 2u);
  EXPECT_EQ(figure.lines[1].label, "trend");
  EXPECT_TRUE(figure.lines[0].beneath_points);
  EXPECT_FALSE(figure.lines[1].beneath_points);
  expect_drawable(figure);
}

TEST(VolcanoFigure, ShowsMinusLog10PWhenTheResultsHaveItElseLambda) {
  GeneResults results = fixture_results();
  results.genes[0].p_value = 0.0;  // an underflowed p-value stays in the picture
  const PlotFigure by_p = volcano_figure(results, GeneCut{});
  EXPECT_EQ(by_p.y.label, "-log10 P.Value");
  ASSERT_EQ(by_p.points.size(), 5u);
  EXPECT_NEAR(by_p.points[0].y, 307.65, 0.01);
  EXPECT_DOUBLE_EQ(by_p.points[1].y, 6.0);
  EXPECT_DOUBLE_EQ(by_p.points[1].x, -2.0);
  expect_drawable(by_p);
  results.has_p_value = false;
  const PlotFigure by_lambda = volcano_figure(results, GeneCut{});
  EXPECT_EQ(by_lambda.y.label, "lambda");
  EXPECT_EQ(by_lambda.points[1].y, 25.25);
  EXPECT_EQ(by_lambda.y.scale.low, std::min(0.0, by_lambda.y.scale.low));
}

TEST(QqFigure, PairsSortedLambdasWithChiSquareQuantilesOfTheirPositions) {
  const GeneResults results = fixture_results();
  const PlotFigure figure = qq_figure(results);
  ASSERT_EQ(figure.points.size(), 6u);
  const double sorted[] = {0, 1.2, 3.9, 5.5, 25.25, 30.5};
  const int gene_of[] = {2, 4, 3, 5, 1, 0};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(figure.points[k].y, sorted[k]);
    EXPECT_EQ(figure.points[k].gene, gene_of[k]);
    EXPECT_DOUBLE_EQ(figure.points[k].x, chi_square_1_quantile(plotting_position(k + 1, 6)));
  }
  ASSERT_EQ(figure.lines.size(), 1u);
  EXPECT_EQ(figure.lines[0].label, "identity");
  EXPECT_DOUBLE_EQ(figure.lines[0].y[0], figure.lines[0].x[0]);
  EXPECT_DOUBLE_EQ(figure.lines[0].y[1], figure.lines[0].x[1]);
  expect_drawable(figure);
}

TEST(ResultsFigures, StayDrawableForNoGeneOneGeneAndGenesWithoutValues) {
  GeneResults none;
  GeneResults one;
  one.genes = {gene(100, 50, 2)};
  GeneResults without;
  without.genes = {gene(0, 0, kNaN), gene(-1, 5, 1), gene(kNaN, kNaN, kNaN)};
  for (const GeneResults* results : {&none, &one, &without}) {
    SCOPED_TRACE(results->genes.size());
    for (const PlotFigure& figure : {ma_figure(*results, GeneCut{}),
                                     volcano_figure(*results, GeneCut{}), qq_figure(*results)}) {
      SCOPED_TRACE(figure.title);
      expect_drawable(figure);
      EXPECT_EQ(figure.points.size() + figure.left_out, results->genes.size());
    }
  }
}

TEST(FitFigure, PlotsReplicateDeviationAgainstMeanPerChannelWithTheModelCurves) {
  ExpressionData data;
  data.gene_count = 3;
  data.replicate_count = {3, 1, 2};
  data.replicate_offset = {0, 3, 4};
  data.x_flat = {90, 100, 110, 7, 10, 10};
  data.y_flat = {200, 200, 230, 8, 5, 15};
  data.name_1 = data.name_2 = {"a", "b", "c"};
  ErrorModel model{};
  model[kSigmaEpsX] = 0.1;
  model[kSigmaEpsY] = 0.2;
  model[kSigmaDelX] = 3;
  model[kSigmaDelY] = -4;  // only its square counts
  const PlotFigure figure = fit_figure(data, model);
  EXPECT_TRUE(figure.x.scale.log);
  EXPECT_TRUE(figure.y.scale.log);
  // Gene a: both channels. Gene b has one pair; gene c's X has no spread, only its Y shows.
  ASSERT_EQ(figure.points.size(), 3u);
  EXPECT_EQ(figure.left_out, 3);
  EXPECT_DOUBLE_EQ(figure.points[0].x, 100.0);
  EXPECT_DOUBLE_EQ(figure.points[0].y, 10.0);
  EXPECT_EQ(figure.points[0].series, 0);
  EXPECT_DOUBLE_EQ(figure.points[1].x, 210.0);
  EXPECT_DOUBLE_EQ(figure.points[1].y, std::sqrt(300.0));
  EXPECT_EQ(figure.points[1].series, 1);
  EXPECT_EQ(figure.points[2].gene, 2);
  EXPECT_DOUBLE_EQ(figure.points[2].y, std::sqrt(50.0));
  ASSERT_EQ(figure.lines.size(), 2u);
  // Over the points; Y's dashed, so that X's shows through where the two coincide.
  EXPECT_FALSE(figure.lines[0].dashed || figure.lines[0].beneath_points);
  EXPECT_TRUE(figure.lines[1].dashed && !figure.lines[1].beneath_points);
  for (std::size_t k = 0; k < figure.lines[1].x.size(); k += 60) {
    const double mu = figure.lines[1].x[k];
    EXPECT_DOUBLE_EQ(figure.lines[1].y[k], std::sqrt(mu * mu * 0.04 + 16));
  }
  // The curves reach past the genes on both sides.
  EXPECT_LT(figure.lines[0].x.front(), figure.x.scale.low);
  EXPECT_GT(figure.lines[0].x.back(), figure.x.scale.high);
  expect_drawable(figure);

  ExpressionData empty;
  expect_drawable(fit_figure(empty, model));
}

TEST(NearestPoint, FindsThePointUnderThePointerWithinItsRadius) {
  PlotFigure figure;
  figure.series = {{"a", 0, 1, false}, {"b", 0, 1, true}};
  figure.points = {{1, 1, 10, 1}, {1, 1, 11, 0}, {2, 2, 12, 0}, {9, 9, 13, 0}};
  figure.x.scale = {0, 10, false};
  figure.y.scale = {0, 10, false};
  PlotFrame frame;
  frame.left = 100;
  frame.top = 50;
  frame.width = 100;
  frame.height = 100;
  frame.x = {0, 10, false};
  frame.y = {0, 5, false};
  // (2, 2) lies at surface (120, 110).
  EXPECT_EQ(nearest_point(figure, frame, 121, 111, 3), 2);
  EXPECT_EQ(nearest_point(figure, frame, 125, 110, 3), -1);
  // Two points at one place: the one of the series drawn on top.
  EXPECT_EQ(nearest_point(figure, frame, 110, 130, 3), 0);
  // A point outside the frame's view is not there to be found.
  EXPECT_EQ(nearest_point(figure, frame, 190, -30, 500), 2);
}

TEST(ShownPlace, PutsAnOutlierBeyondTheFiguresRangeAtItsEdgeAndFindsItThere) {
  std::vector<double> values;
  for (int i = 0; i < 100; ++i) values.push_back(i / 10.0);
  values.push_back(45.0);  // a mean near zero: a logFC far from the rest
  const Scale robust = robust_scale_for(values);
  // The 1st and 99th percentiles are 0.1 and 9.9; 45 lies beyond an empty stretch wider than
  // half of 9.8, so the scale ends at 9.9, with the usual 4 % margin.
  EXPECT_NEAR(robust.low, -0.396, 1e-9);
  EXPECT_NEAR(robust.high, 10.296, 1e-9);
  // A tail spread out with smaller gaps is real change and stays in; 45 still lies apart.
  std::vector<double> tailed;
  for (int i = 0; i < 1000; ++i) tailed.push_back(i / 100.0);
  tailed.insert(tailed.end(), {13.0, 16.5, 45.0});
  EXPECT_NEAR(robust_scale_for(tailed).high, 16.5 + 0.04 * 16.5, 1e-9);
  // Without an outlier, or with too few values to tell, the whole range.
  values.pop_back();
  EXPECT_NEAR(robust_scale_for(values).high, scale_for(values, false).high, 1e-12);
  EXPECT_EQ(robust_scale_for({0.0, 100.0}).high, scale_for({0.0, 100.0}, false).high);

  PlotFigure figure;
  figure.series = {{"a", 0, 1, false}};
  figure.x.scale = {0, 10, false};
  figure.y.scale = {0, 10, false};
  figure.points = {{5, 5, 0, 0}, {45, 5, 1, 0}, {5, -80, 2, 0}};
  EXPECT_FALSE(shown_place(figure, figure.points[0]).at_edge);
  const ShownPlace right = shown_place(figure, figure.points[1]);
  EXPECT_TRUE(right.at_edge);
  EXPECT_GT(right.x, 9.7);  // inside the range's margin, so the whole marker shows
  EXPECT_LT(right.x, 10);
  EXPECT_EQ(right.y, 5);
  EXPECT_LT(shown_place(figure, figure.points[2]).y, 0.3);
  EXPECT_EQ(points_at_edge(figure), 2);
  PlotFrame frame;
  frame.width = frame.height = 100;
  frame.x = figure.x.scale;
  frame.y = figure.y.scale;
  EXPECT_EQ(nearest_point(figure, frame, 100, 50, 2), 1);
}
