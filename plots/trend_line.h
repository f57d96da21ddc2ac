#pragma once

#include <vector>

// A smooth trend of y against x for the MA plot: a locally weighted linear fit (tricube weights
// over the nearest `span` share of the points, at least ten), evaluated at `grid_count` evenly
// spaced places from the smallest to the largest x (with 200 points or more, from the 1st to
// the 99th percentile of x, so that a few outliers do not stretch it over empty space). No
// robustness iterations: the trend is a guide for the eye, and it stays one pass over the points
// per place.
//
// Pairs with a non-finite x or y are passed over. Returns the places and the trend there, both
// finite; empty when fewer than two distinct x remain.
struct TrendLine {
  std::vector<double> x;
  std::vector<double> y;
};
TrendLine trend_line(const std::vector<double>& x, const std::vector<double>& y, double span = 0.3,
                     int grid_count = 80);
