#pragma once

#include <cstdio>

#include "numeric/function_ref.h"

// Golden-section bracketing with parabolic extrapolation, from ax and bx (changed in place), to
// ax, bx, cx with fb <= fc and, ordinarily, fb < fa. When an evaluation leaves errno at EDOM
// (an undefined point of the objective) the trial point is pulled back and evaluated again until
// it no longer does. errno is cleared only inside and after the retry loops, never before the
// first two evaluations: an EDOM left by earlier work counts against them. The one message,
// "trouble: u is less than cx\n", goes to `diagnostics` (standard output by default). A pull-back
// that can no longer move its point (the objective is undefined all the way back to where the
// search stands) ends the run with numeric_fatal instead of evaluating the same point for ever.
void bracket_minimum(double& ax, double& bx, double& cx, double& fa, double& fb, double& fc,
                     ScalarFunction f, std::FILE* diagnostics = stdout);
