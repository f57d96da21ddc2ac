#pragma once

#include "model/fit_workspace.h"

// The estimator keeps one copy of the replicate values and switches it in place, in single
// precision, between raw intensities and residuals around each gene's current means, once per
// phase, so that the error-parameter likelihood need not subtract the means in every
// evaluation. The rounding of the repeated conversions is part of the method.
void to_residual_form(FitWorkspace& ws);
void to_raw_form(FitWorkspace& ws);
