#pragma once

#include <vector>

#include "numeric/function_ref.h"

// The state of the line minimization, one instance per minimizing thread (the minimizers are
// not re-entrant: an objective must never itself start a line minimization on the same state).
// line_origin, line_direction and line_objective are valid only during one line_minimize.
struct LineSearchState {
  double* line_origin = nullptr;     // one-based copy of the line's start point
  double* line_direction = nullptr;  // one-based copy of the search direction
  int line_dimension = 0;
  Objective line_objective;
  // Brent's relative tolerance, held in single precision on purpose: the callers' 1e-10
  // arrives in brent widened as 1.000000013351432e-10. Set by the drivers before minimizing.
  float LINMIN_TOL = 0.0f;
  // Reused trial point of line_function, so that no evaluation allocates.
  std::vector<double> trial_point;
};
