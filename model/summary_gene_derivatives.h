#pragma once

#include "model/gene_summary.h"
#include "model/summary_gene_nll.h"

// The seven unknowns of one gene's likelihood: the five error parameters (NewtonParameter
// order), then the gene's mu_x and mu_y.
inline constexpr int kGeneUnknowns = kNewtonParameterCount + 2;
inline constexpr int kGeneMuX = kNewtonParameterCount;
inline constexpr int kGeneMuY = kNewtonParameterCount + 1;

// summary_gene_nll at (u, mu_x, mu_y) with its gradient and Hessian over the seven unknowns.
struct GeneDerivatives {
  double value = 0;
  double gradient[kGeneUnknowns] = {};
  double hessian[kGeneUnknowns][kGeneUnknowns] = {};
};

// Computes them by the chain rule through six intermediate quantities (the two variances, the
// covariance and the three sums of squares and products around the means), whose own
// derivatives are a few products: the same numbers as second-order differentiation of
// summary_gene_nll, to rounding, at a fraction of the work. With means_only, only the value,
// gradient[kGeneMuX..kGeneMuY] and the 2 x 2 block of the means are filled (the rest is left as
// it was). A covariance that is not positive definite gives non-finite values.
void summary_gene_derivatives(const double* u, double mu_x, double mu_y, const GeneSummary& s,
                              bool means_only, GeneDerivatives& out);
