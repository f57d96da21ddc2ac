#pragma once

#include <vector>

#include "statistics/squeeze_variance.h"
#include "statistics/stabilised_differences.h"

// The moderated t-test of each gene's stabilised differences (the "moderated" p-value method).
// Per gene: the mean difference, its sample variance s2 on n - 1 degrees of freedom, divided by
// the gene's variance factor; the prior of those scaled variances is fitted across genes
// (fit_variance_prior) and each is shrunk towards it; t = mean / sqrt(post factor / n) on
// min(n - 1 + d0, total residual df) degrees of freedom, two-sided. Genes with one pair take the
// prior's variance. When no gene has two pairs, the model's variance itself is used (s0^2 = 1,
// d0 infinite). A gene without a variance factor gets NaN.
struct ModeratedTest {
  VariancePrior prior;
  std::vector<double> mean;  // mean difference per gene
  std::vector<double> t;
  std::vector<double> df_total;
  std::vector<double> p_values;
  double residual_df_sum = 0.0;  // the cap on df_total
};

ModeratedTest moderated_test(const StabilisedDifferences& differences);

// t and its p-value for one gene from its mean difference, scaled sample variance (ignored
// when df is 0), residual df, pair count and variance factor, with the fitted prior.
struct GeneT {
  double t;
  double p_value;
};
GeneT moderated_t(double mean, double scaled_s2, double df, int n, double factor,
                  const ModeratedTest& test);
