#pragma once

#include <vector>

// The empirical-Bayes prior of gene variances: each gene's variance estimate s2_i on df_i
// degrees of freedom is taken as s0^2 chi2(df_i) / df_i given a true variance that is itself
// scaled inverse chi-square with d0 degrees of freedom around s0^2 across genes.
struct VariancePrior {
  double d0 = 0.0;  // prior degrees of freedom; +infinity when the genes share one variance
  double s0_sq = 0.0;
};

// Fits the prior by the method of moments on log s2 (limma's fitFDist without a covariate):
// z_i = log s2_i - digamma(df_i / 2) + log(df_i / 2); s0^2 and d0 from the mean and the variance
// of z less the mean of trigamma(df_i / 2). Genes with df_i <= 0 or a non-finite s2_i take no
// part; an s2_i below 1e-5 times the median is raised to that, so that a zero cannot dominate
// the logarithms. When the spread of z is no more than sampling alone explains (or one gene
// is usable), d0 is infinite and s0^2 is the mean s2. With no usable gene the prior is
// (infinity, NaN).
VariancePrior fit_variance_prior(const std::vector<double>& s2, const std::vector<double>& df);

// The posterior variance of a gene: (df s2 + d0 s0^2) / (df + d0), s0^2 when d0 is infinite or
// df is 0.
double posterior_variance(double s2, double df, const VariancePrior& prior);
