/*
 * Estimates how much the true variances differ between genes and shrinks single variances
 * accordingly. fit_variance_prior works on log variances, takes away the spread that sampling
 * alone would cause, and turns the rest into the prior's degrees of freedom and scale.
 * posterior_variance then averages a gene's own variance with that scale, each weighted by its
 * degrees of freedom.
 */
#include "statistics/squeeze_variance.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "statistics/distribution_math.h"

namespace {

// limma's floor for tiny variances, relative to the median.
constexpr double kSmallVarianceShare = 1e-5;

bool usable(double s2, double df) { return df > 0.0 && std::isfinite(s2) && s2 >= 0.0; }

double median_of(std::vector<double> values) {
  // Needs a non-empty list, and takes a copy because nth_element reorders it. For 1, 2, 3, 4 the
  // upper middle is 3, the largest value before it is 2, and the median is 2.5.
  const std::size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half),
                   values.end());
  const double upper = values[half];
  if (values.size() % 2 == 1) return upper;
  const double lower =
      *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half));
  return (lower + upper) / 2.0;
}

}  // namespace

VariancePrior fit_variance_prior(const std::vector<double>& s2, const std::vector<double>& df) {
  const double infinity = std::numeric_limits<double>::infinity();
  std::vector<double> kept;
  for (std::size_t i = 0; i < s2.size(); ++i)
    if (usable(s2[i], df[i])) kept.push_back(s2[i]);
  // The NaN scale tells moderated_test that no gene was usable, and it then puts 1 in its place.
  if (kept.empty()) return {infinity, std::numeric_limits<double>::quiet_NaN()};

  // Floor: a zero variance (identical replicates) has no logarithm.
  double median = median_of(kept);
  // When more than half of the variances are zero the median is too, and a floor of zero would let
  // log(0) through.
  if (!(median > 0.0)) median = 1.0;
  const double floor = kSmallVarianceShare * median;

  // Moments of z = log s2 - E[log chi2(df)/df].
  std::vector<double> z;
  double trigamma_sum = 0.0;
  double s2_sum = 0.0;
  for (std::size_t i = 0; i < s2.size(); ++i) {
    if (!usable(s2[i], df[i])) continue;
    const double half_df = df[i] / 2.0;
    const double raised = std::max(s2[i], floor);
    s2_sum += raised;
    z.push_back(std::log(raised) - digamma(half_df) + std::log(half_df));
    // trigamma(df / 2) is the variance that sampling alone gives a log variance.
    trigamma_sum += trigamma(half_df);
  }
  const auto count = static_cast<double>(z.size());
  // One variance for all genes: its maximum-likelihood scale is the plain mean.
  const VariancePrior shared{infinity, s2_sum / count};
  // A single gene shows no spread, and count - 1 below would be zero.
  if (z.size() < 2) return shared;
  double z_mean = 0.0;
  for (const double value : z) z_mean += value;
  z_mean /= count;
  double z_var = 0.0;
  for (const double value : z) z_var += (value - z_mean) * (value - z_mean);
  z_var = z_var / (count - 1.0) - trigamma_sum / count;

  // Spread beyond sampling: the prior's own, trigamma(d0 / 2).
  if (!(z_var > 0.0)) return shared;
  // trigamma falls as its argument grows, so a larger remaining spread gives a smaller d0 and
  // weaker shrinkage.
  const double d0 = 2.0 * trigamma_inverse(z_var);
  return {d0, std::exp(z_mean + digamma(d0 / 2.0) - std::log(d0 / 2.0))};
}

double posterior_variance(double s2, double df, const VariancePrior& prior) {
  // An infinite d0 would make the quotient below infinity over infinity.
  if (std::isinf(prior.d0) || !(df > 0.0)) return prior.s0_sq;
  // With s2 = 4 on 3 degrees of freedom and a prior of 1 on 6, the result is (12 + 6) / 9 = 2.
  return (df * s2 + prior.d0 * prior.s0_sq) / (df + prior.d0);
}
