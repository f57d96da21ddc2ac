/*
 * Reads the one-degree chi-square tail off the normal distribution's erfc.
 */
#include "statistics/chi_square_p_value.h"

#include <cmath>

double chi_square_1_upper_tail(double x) {
  if (std::isnan(x)) return x;
  if (x <= 0.0) return 1.0;
  return std::erfc(std::sqrt(x / 2.0));
}
