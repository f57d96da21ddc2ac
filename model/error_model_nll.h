#pragma once

#include "model/fit_workspace.h"

// The system's value of 2 pi: each replicate adds log(6.2831852) = 1.8378770494, not
// log(6.283185307...). Kept short on purpose so that fitted values match the system's own.
inline constexpr double kTwoPi = 6.2831852;

// Common start of every likelihood: copies the one-based v[1..5] into the parameter fields of s,
// sets rho_del to 0 (no vector carries it) and computes the four squares.
void load_error_parameters(ModelScratch& s, const double* v);

// Negative log-likelihood of the one-based parameter vector v (entries 1..5, ErrorModel order)
// over all genes, with rho_del held at 0. Reads the replicate values in residual form (each value
// minus its gene's current mean) and the means from ws.mu_x / ws.mu_y for the variances. Writes
// only ws.scratch. A negative determinant gives NaN and leaves errno at EDOM, which the
// bracketing answers by shortening its step.
double error_model_nll(FitWorkspace& ws, const double* v);

// Partial gradients of error_model_nll at v into the one-based g (entries 1..5). Each sets all
// five entries to 0 and fills its own: gradient_eps 1..3, gradient_del 4..5, gradient_eps_del
// 1..5; the others stay exactly 0.0, which keeps those parameters fixed under frprmn.
void gradient_eps(FitWorkspace& ws, const double* v, double* g);
void gradient_del(FitWorkspace& ws, const double* v, double* g);
void gradient_eps_del(FitWorkspace& ws, const double* v, double* g);
