#pragma once

#include <cmath>

// The tolerance of master iteration J (from 0): 10^(log10(1e-6) + (log10(1e-10) - log10(1e-6))
// * J / 250), from 1e-6 at J = 0 down to about 1.04e-10 at J = 249. The expression is evaluated
// in this order so that every machine gets the same last digit.
inline double scheduled_tolerance(int master_iteration) {
  return std::pow(10.0, std::log10(1e-6) +
                            (std::log10(1e-10) - std::log10(1e-6)) * master_iteration / 250);
}
