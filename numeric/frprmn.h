#pragma once

#include "numeric/function_ref.h"
#include "numeric/line_search_state.h"

// Polak-Ribiere conjugate gradients over point[1..n]. Returns the minimum in `point`, its
// objective in `value` and the iteration that stopped in `iterations`. An iteration stops the
// search when 2|value - fp| <= ftol (|value| + |fp| + 1e-10), equality included, or when the
// squared gradient is exactly zero; a coordinate whose gradient entry is always exactly 0 never
// moves. After 10000 iterations: numeric_fatal("Too many iterations in frprmn").
void frprmn(LineSearchState& state, double* point, int n, double ftol, int& iterations,
            double& value, Objective objective, Gradient gradient);

// Moves `point` to the minimum of `objective` along `direction` (bracket_minimum from t = 0
// and 1, then brent with state.LINMIN_TOL), replaces `direction` by the displacement taken and
// writes the minimum to `value`.
void line_minimize(LineSearchState& state, double* point, double* direction, int n, double& value,
                   Objective objective);

// The objective at line_origin + t * line_direction, evaluated on a trial copy so that an
// objective that writes to its argument never changes line_origin.
double line_function(LineSearchState& state, double t);
