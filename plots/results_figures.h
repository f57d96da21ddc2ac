#pragma once

#include "plots/gene_cut.h"
#include "plots/plot_figure.h"
#include "results/gene_results.h"

// The three plots of DUK's results. Each point's `gene` is the gene's index in `results`.
// Genes whose values the plot cannot show (NaN, a mean without a logarithm) are left out and
// counted in `left_out`.

// MA plot: logFC against AveExpr. Series 0 the other genes (grey), series 1 the genes past the
// cut (in colour, on top); a dashed line at logFC = 0 and the trend of all shown genes.
PlotFigure ma_figure(const GeneResults& results, const GeneCut& cut);

// Volcano plot: -log10 P.Value against logFC when the results have p-values, else lambda
// against logFC; series as in the MA plot. A p-value of 0 is shown at the smallest positive
// double, so the gene stays in the picture.
PlotFigure volcano_figure(const GeneResults& results, const GeneCut& cut);

// QQ plot: the sorted lambdas against the chi-square(1) quantiles of their plotting positions,
// with the identity line. Series 0 only.
PlotFigure qq_figure(const GeneResults& results);
