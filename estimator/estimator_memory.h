#pragma once

#include "estimator/engine_defaults.h"

// What the estimator keeps from one run to the next within one program start: its stopping
// threshold. A run with use_tolerance copies its tolerance here; a later run without it uses the
// value in force and never goes back to the default.
struct EstimatorMemory {
  double convergence_threshold = kDefaultConvergenceThreshold;
};
