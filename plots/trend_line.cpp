#include "plots/trend_line.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr std::size_t kFewestNeighbours = 10;
// With this many points or more, the smallest and largest 1 % of x lie outside the trend.
constexpr std::size_t kTrimmedFewest = 200;
constexpr std::size_t kTailDivisor = 100;

double tricube(double distance) {
  const double t = 1.0 - distance * distance * distance;
  return t * t * t;
}

}  // namespace

TrendLine trend_line(const std::vector<double>& x, const std::vector<double>& y, double span,
                     int grid_count) {
  std::vector<std::pair<double, double>> pairs;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
    if (std::isfinite(x[i]) && std::isfinite(y[i])) pairs.emplace_back(x[i], y[i]);
  std::sort(pairs.begin(), pairs.end());
  TrendLine trend;
  const std::size_t n = pairs.size();
  if (n < 2 || !(pairs.back().first > pairs.front().first) || grid_count < 2) return trend;
  const std::size_t neighbours =
      std::min(n, std::max(kFewestNeighbours, static_cast<std::size_t>(std::ceil(span * n))));
  // The trend is drawn where the points are: a few far outliers on either side would otherwise
  // stretch it over empty space, where a local line says nothing.
  const std::size_t tail = n >= kTrimmedFewest ? n / kTailDivisor : 0;
  const double x_low = pairs[tail].first, x_high = pairs[n - 1 - tail].first;
  if (!(x_high > x_low)) return trend;

  for (int k = 0; k < grid_count; ++k) {
    const double place = x_low + (x_high - x_low) * k / (grid_count - 1);
    // The window of the nearest points: grow from the place towards the closer side.
    std::size_t right =
        std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(place, -HUGE_VAL)) -
        pairs.begin();
    std::size_t left = right;
    while (right - left < neighbours) {
      if (left == 0) {
        ++right;
      } else if (right == n || place - pairs[left - 1].first <= pairs[right].first - place) {
        --left;
      } else {
        ++right;
      }
    }
    const double reach = std::max(place - pairs[left].first, pairs[right - 1].first - place);
    // Weighted least squares of a line through the window.
    double sw = 0, swx = 0, swy = 0, swxx = 0, swxy = 0;
    for (std::size_t i = left; i < right; ++i) {
      const double w =
          reach > 0 ? tricube(std::min(1.0, std::abs(pairs[i].first - place) / (reach * 1.0001)))
                    : 1.0;
      const double dx = pairs[i].first - place;
      sw += w;
      swx += w * dx;
      swy += w * pairs[i].second;
      swxx += w * dx * dx;
      swxy += w * dx * pairs[i].second;
    }
    if (!(sw > 0)) continue;
    const double mean_dx = swx / sw, mean_y = swy / sw;
    const double sxx = swxx - sw * mean_dx * mean_dx;
    // At the place itself (dx = 0) the line's value is mean_y - slope * mean_dx.
    const double spread_floor = 1e-12 * (1.0 + swxx);
    const double value =
        sxx > spread_floor ? mean_y - (swxy - sw * mean_dx * mean_y) / sxx * mean_dx : mean_y;
    if (!std::isfinite(value)) continue;
    trend.x.push_back(place);
    trend.y.push_back(value);
  }
  return trend;
}
