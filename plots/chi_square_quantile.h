#pragma once

// The quantile function of the standard normal distribution (Wichura's algorithm AS 241,
// about 16 significant digits) for 0 < p < 1; -inf and +inf at 0 and 1, NaN outside.
double normal_quantile(double p);

// The quantile of the chi-square distribution with one degree of freedom: the square of the
// normal quantile of (1 + p) / 2.
double chi_square_1_quantile(double p);

// The i-th of n plotting positions (i = 1..n), as in R's ppoints: (i - a) / (n + 1 - 2a) with
// a = 3/8 for n <= 10 and 1/2 otherwise.
double plotting_position(int i, int n);
