/*
 * Tests each gene's mean difference against a variance shrunk towards a prior shared by all genes.
 * moderated_test makes two passes: the first gathers means, scaled variances and the total
 * residual degrees of freedom, and the second calls moderated_t for each gene. Because moderated_t
 * reads the prior and that total from the test, both must be final before the second pass.
 */
#include "statistics/moderated_t.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "statistics/distribution_math.h"

namespace {

// The mean and the sample variance (n - 1 denominator; 0 for one value) of n values.
void mean_and_variance(const double* values, int n, double& mean, double& variance) {
  double sum = 0.0;
  for (int j = 0; j < n; ++j) sum += values[j];
  // For n = 0 this is 0 / 0, a NaN that moderated_t passes on as a NaN t and p-value.
  mean = sum / n;
  double squares = 0.0;
  for (int j = 0; j < n; ++j) squares += (values[j] - mean) * (values[j] - mean);
  variance = n > 1 ? squares / (n - 1) : 0.0;
}

}  // namespace

GeneT moderated_t(double mean, double scaled_s2, double df, int n, double factor,
                  const ModeratedTest& test) {
  if (!std::isfinite(factor) || !std::isfinite(mean)) return {std::nan(""), std::nan("")};
  const double post = posterior_variance(scaled_s2, df, test.prior);
  // The factor undoes the earlier scaling for this gene: mean 1, post 0.5, factor 2 and n = 4 give
  // 1 / sqrt(0.25) = 2.
  const double t = mean / std::sqrt(post * factor / n);
  double df_total = df + test.prior.d0;
  // As limma caps it: never more degrees of freedom than all genes' residuals together.
  if (test.residual_df_sum > 0.0) df_total = std::min(df_total, test.residual_df_sum);
  return {t, t_two_sided_p(t, df_total)};
}

ModeratedTest moderated_test(const StabilisedDifferences& differences) {
  const auto G = differences.count.size();
  ModeratedTest test;
  test.mean.resize(G);
  std::vector<double> scaled(G), df(G);
  for (std::size_t i = 0; i < G; ++i) {
    const int n = differences.count[i];
    double variance = 0.0;
    mean_and_variance(differences.difference.data() + differences.offset[i], n, test.mean[i],
                      variance);
    df[i] = n - 1;
    // Dividing by the factor puts all genes on one scale, without which a common prior could not
    // be fitted.
    scaled[i] = variance / differences.variance_factor[i];
    // A gene with one pair adds 0 here, and one without a finite scaled variance is left out of
    // the cap.
    if (std::isfinite(scaled[i])) test.residual_df_sum += df[i];
  }

  test.prior = fit_variance_prior(scaled, df);
  // No replicated gene: the model's own variance, taken as it stands.
  if (std::isnan(test.prior.s0_sq)) test.prior = {std::numeric_limits<double>::infinity(), 1.0};

  test.t.resize(G);
  test.df_total.resize(G);
  test.p_values.resize(G);
  for (std::size_t i = 0; i < G; ++i) {
    const GeneT gene = moderated_t(test.mean[i], scaled[i], df[i], differences.count[i],
                                   differences.variance_factor[i], test);
    test.t[i] = gene.t;
    test.p_values[i] = gene.p_value;
    // Repeats the cap inside moderated_t, which does not return its degrees of freedom; the two
    // must stay in step.
    test.df_total[i] = test.residual_df_sum > 0.0
                           ? std::min(df[i] + test.prior.d0, test.residual_df_sum)
                           : df[i] + test.prior.d0;
  }
  return test;
}
