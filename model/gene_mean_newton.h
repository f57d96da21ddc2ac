#pragma once

#include "model/gene_summary.h"
#include "model/summary_gene_nll.h"

// The outcome of one gene's mean fit.
struct GeneMeanFit {
  double mu_x = 0;
  double mu_y = 0;
  double nll = 0;  // summary_gene_nll at (mu_x, mu_y); +inf when no feasible point was found
  int steps = 0;   // Newton steps taken
};

// Minimises summary_gene_nll over the gene's two means, mu_x >= 0 and mu_y >= 0, for the fixed
// error parameters u (NewtonParameter order), starting from (mu_x, mu_y) (made non-negative).
//
// Method: projected Newton with an active set. A mean at 0 whose gradient points below 0 is held
// there; on the free means the step solves the 2 x 2 Newton system, with the Hessian's
// eigenvalues made positive where it is not positive definite; a backtracking (Armijo) search
// along the projected step keeps every step a descent. It ends when the Newton decrement is
// below kGeneMeanDecrementTolerance relative to the value (quadratic convergence makes the step
// before that one already accurate to a few units of rounding), when no step decreases the
// value any more, or after kMaxGeneMeanSteps steps.
//
// An infeasible start (a covariance that is not positive definite, possible where var_del is 0
// and a mean is 0) is replaced by the averages moved a spread away from 0. When that too is
// infeasible, nll is +inf and the means are the start's.
GeneMeanFit fit_gene_means(const double* u, const GeneSummary& summary, double mu_x, double mu_y);

inline constexpr int kMaxGeneMeanSteps = 60;
inline constexpr double kGeneMeanDecrementTolerance = 1e-20;
