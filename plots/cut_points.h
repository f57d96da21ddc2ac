#pragma once

#include "plots/gene_cut.h"
#include "plots/plot_figure.h"
#include "results/gene_results.h"

// The points (x_of(gene), y_of(gene)) of the MA and volcano plots in two series: 0 the other
// genes, 1 the genes past the cut. Genes with a non-finite x or y are counted in left_out.
void add_cut_points(PlotFigure& figure, const GeneResults& results, const GeneCut& cut,
                    double (*x_of)(const GeneResult&), double (*y_of)(const GeneResult&));

// A horizontal or sloped reference line that reaches far past the data, so that zooming out or
// panning never shows its end.
PlotLine reference_line(double x0, double y0, double x1, double y1, const char* label);
