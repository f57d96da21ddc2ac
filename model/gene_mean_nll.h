#pragma once

#include "model/fit_workspace.h"

inline constexpr const char* kDeterminantNotPositiveMessage =
    "Error: Determinant of correlation matrix is not positive";

// Negative log-likelihood of gene ws.current_gene (raw replicate values) at the one-based means
// m (entry 1 channel X, entry 2 channel Y) under ws.model. Replaces m[1], m[2] by their absolute
// values in the caller's vector. A determinant that is not positive ends the run with
// NumericFatal::single_line(kDeterminantNotPositiveMessage).
double gene_mean_nll(FitWorkspace& ws, double* m);

// Gradient of gene_mean_nll with respect to the signed means into grad[1], grad[2], after making
// m non-negative in place; a component whose mean is at (or within 1e-8 above) zero and that
// would push it further down is clamped to 0. No determinant check.
void gene_mean_gradient(FitWorkspace& ws, double* m, double* grad);

// Negative log-likelihood of the current gene when both channel means equal |t|.
double common_mean_nll(FitWorkspace& ws, double t);
