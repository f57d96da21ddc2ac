#pragma once

#include "numeric/function_ref.h"

// Brent's method as published (ITMAX 100, CGOLD 0.381966, ZEPS 1e-10): the minimum of f in the
// bracket (ax, bx, cx), to relative tolerance tol. Writes its abscissa to xmin and returns
// f(xmin). After 100 iterations: numeric_fatal("Too many iterations in brent").
double brent(double ax, double bx, double cx, ScalarFunction f, double tol, double& xmin);
