#pragma once

#include "data/expression_data.h"
#include "model/fit_workspace.h"
#include "plots/plot_figure.h"

// The error-model fit: per gene with at least two replicate pairs, the replicate standard
// deviation (n - 1 in the denominator) of X against its replicate mean (series 0) and the same
// for Y (series 1), on log-log axes, with the fitted curves sd(mu) = sqrt(mu^2 sigma_eps^2 +
// sigma_del^2) of X and of Y from the one-based `model`. Each point's `gene` is the gene's
// index in `data`. A mean or deviation that is not positive has no place on a log axis and is
// counted in `left_out`, as is a gene with a single pair.
PlotFigure fit_figure(const ExpressionData& data, const ErrorModel& model);

// The standard deviation that the model gives a channel at mean mu.
double model_deviation(double mu, double sigma_eps, double sigma_del);
