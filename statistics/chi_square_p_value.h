#pragma once

// The upper tail of the chi-square distribution with one degree of freedom at x:
// P(X >= x) = erfc(sqrt(x / 2)); 1 for x <= 0, NaN for NaN.
double chi_square_1_upper_tail(double x);
