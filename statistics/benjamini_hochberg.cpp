/*
 * Turns p-values into Benjamini-Hochberg adjusted values, returned in input order. NaN entries
 * stay NaN and are left out of the number of tests m.
 */
#include "statistics/benjamini_hochberg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

std::vector<double> benjamini_hochberg(const std::vector<double>& p_values) {
  std::vector<double> adjusted(p_values.size(), std::numeric_limits<double>::quiet_NaN());
  std::vector<std::size_t> order;
  order.reserve(p_values.size());
  for (std::size_t i = 0; i < p_values.size(); ++i)
    if (!std::isnan(p_values[i])) order.push_back(i);
  // Largest first; stable, so equal p-values keep file order and the result is reproducible.
  std::stable_sort(order.begin(), order.end(),
                   [&p_values](std::size_t a, std::size_t b) { return p_values[a] > p_values[b]; });

  const auto m = static_cast<double>(order.size());
  double running_min = 1.0;
  // Going from the largest p-value down, the running minimum keeps the results monotone and at
  // most 1: 0.01, 0.04, 0.03 become 0.03, 0.04, 0.04.
  for (std::size_t k = 0; k < order.size(); ++k) {
    const double rank = m - static_cast<double>(k);
    running_min = std::min(running_min, p_values[order[k]] * m / rank);
    adjusted[order[k]] = running_min;
  }
  return adjusted;
}
