#pragma once

#include "model/fit_workspace.h"

inline constexpr const char* kDeterminantNotPositiveMessage =
    "Error: Determinant of correlation matrix is not positive";

// The free-means objective of ws.current_gene under ws.model, on its raw replicates: m[1] is the
// X mean, m[2] the Y mean (one-based). The means are used as |m|, and m is left holding them so,
// which keeps the minimizer on non-negative means. A covariance with a determinant <= 0 ends the
// run with NumericFatal::single_line(kDeterminantNotPositiveMessage).
double gene_mean_nll(FitWorkspace& ws, double* m);

// d gene_mean_nll / d m into grad[1], grad[2]; m is first made non-negative in place. At a mean
// of zero (or within 1e-8 above it) a component that points further down is set to 0, so the
// search stays on non-negative means. The determinant is not checked here.
void gene_mean_gradient(FitWorkspace& ws, double* m, double* grad);

// The common-mean objective of the current gene: both channels share the mean |t|.
double common_mean_nll(FitWorkspace& ws, double t);
