/*
 * Derives two log2 values from a pair of means; the negated tests send NaN to missing too.
 */
#include "results/gene_results.h"

#include <cmath>

double log_fold_change(double mu_x, double mu_y) {
  if (!(mu_x > 0.0) || !(mu_y > 0.0)) return GeneResult::kMissing;
  return std::log2(mu_x / mu_y);
}

double average_expression(double mu_x, double mu_y) {
  if (!(mu_x > 0.0) || !(mu_y > 0.0)) return GeneResult::kMissing;
  return std::log2(std::sqrt(mu_x * mu_y));
}
