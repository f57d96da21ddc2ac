#pragma once

#include <cmath>

#include "estimator/engine_defaults.h"

// The tolerance of master iteration J (from 0), falling geometrically from
// kFirstScheduledTolerance (1e-6) at J = 0 towards kFinalTolerance (1e-10), reached at
// J = kMaxMasterIterations; about 1.04e-10 at J = 249. The terms are evaluated in this order so
// that a build gives the same last digit whatever the thread count.
inline double scheduled_tolerance(int master_iteration) {
  return std::pow(10.0, std::log10(kFirstScheduledTolerance) +
                            (std::log10(kFinalTolerance) - std::log10(kFirstScheduledTolerance)) *
                                master_iteration / kMaxMasterIterations);
}
