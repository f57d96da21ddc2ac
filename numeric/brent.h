#pragma once

#include "numeric/function_ref.h"

// Brent's method, parabolic steps with golden-section steps where a parabola cannot be trusted
// (at most 100 iterations, golden ratio 0.381966, absolute floor 1e-10 on the tolerance): the
// minimum of f in the bracket (ax, bx, cx), to relative tolerance tol. Writes its abscissa to xmin
// and returns f(xmin). After 100 iterations: numeric_fatal("Too many iterations in brent").
double brent(double ax, double bx, double cx, ScalarFunction f, double tol, double& xmin);
