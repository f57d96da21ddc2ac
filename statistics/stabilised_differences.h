#pragma once

#include <cstddef>
#include <vector>

#include "data/expression_data.h"
#include "model/fit_workspace.h"

// Each replicate pair as one difference on the error model's variance-stabilising scale,
// h(v) = asinh(v / c) with c = sigma_del / sigma_eps (the channels' parameters averaged in
// square): for var(v) = sigma_eps^2 mu^2 + sigma_del^2 the variance of h(v) is nearly constant,
// log-like for bright spots and linear near the noise. Both channels share one h, so a gene
// with mu_X = mu_Y has differences of mean nearly zero. Every gene keeps its own variance
// factor, the model's variance of one difference at the gene's mean, so that under the model
// the differences of all genes have variances in a fixed ratio.
//
// Edge cases: with sigma_eps = 0 the scale is linear (h(v) = v / c for a c of 1); a c below a
// thousandth of the median positive intensity (sigma_del fitted to 0, as on background-
// subtracted slides) is raised to that, so that h stays finite at zero.
struct StabilisedDifferences {
  std::vector<std::size_t> offset;      // where gene i's differences start in `difference`
  std::vector<int> count;               // n_i
  std::vector<double> difference;       // h(x_ij) - h(y_ij), gene after gene
  std::vector<double> variance_factor;  // model variance of one difference at the gene's mean;
                                        // NaN where the model gives none
  double scale = 0.0;                   // c
};

StabilisedDifferences stabilised_differences(const ExpressionData& data, const ErrorModel& model);
