#pragma once

#include <vector>

// Robust locally weighted linear regression of Cleveland (1979), "Robust locally weighted
// regression and smoothing scatterplots", JASA 74, 829-836: the scatterplot smoother LOWESS.
//
// The arithmetic follows Cleveland's reference program step for step (tricube neighbourhood
// weights, bisquare robustness weights from six times the median absolute residual, the `delta`
// shortcut that fits only at points more than `delta` apart and interpolates linearly between
// them), so that on the same numbers it gives the fitted values of R's
//   lowess(x, y, f = span, iter = robustness_iterations, delta = delta)
// within a few units in the last place. (Where a fit is exact to rounding, the robustness
// weights are ratios of rounding errors and neither program's curve means much.)
//
// `x` and `y` are of equal length n and `x` is sorted ascending (ties allowed). Returns the n
// fitted values, in the order of `x`. `span` is the share of the points in each neighbourhood
// (at least two points, at most n); `robustness_iterations` the number of reweighted fits after
// the first; `delta` >= 0. With n < 2 the fitted value is y itself.
std::vector<double> lowess(const std::vector<double>& x, const std::vector<double>& y, double span,
                           int robustness_iterations, double delta);

// R's default shortcut for sorted `x`: 1% of its range.
double lowess_default_delta(const std::vector<double>& x);
