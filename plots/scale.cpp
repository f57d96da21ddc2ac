/*
 * Converts between data values and places on an axis, chooses axis ranges and sets tick marks.
 * Conversion, zooming, panning and margins work on the value itself or on its base-10 logarithm,
 * so one formula serves both kinds of axis. The functions that choose a range from values find its
 * ends first and leave the margin to scale_for_range. Zooming and panning return a new scale and
 * leave the old one unchanged.
 */
#include "plots/scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kMarginShare = 0.04;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double transformed(double value, bool log) { return log ? std::log10(value) : value; }
double untransformed(double value, bool log) { return log ? std::pow(10.0, value) : value; }
bool showable(double value, bool log) { return std::isfinite(value) && (!log || value > 0.0); }

// A step of 1, 2 or 5 times a power of ten near range / most.
double nice_step(double range, int most) {
  // With range 7 and most 5 the rough step is 1.4 and the power 1, so the step becomes 2. A rough
  // step of 7 passes 5 and takes the multiple 10.
  const double rough = range / std::max(most, 1);
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double multiple : {1.0, 2.0, 5.0, 10.0})
    if (multiple * power >= rough) return multiple * power;
  return 10.0 * power;
}

std::string fixed_label(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string label = text;
  // A value that rounds to zero prints as "-0.0" when negative.
  if (label.find_first_not_of("-0.") == std::string::npos && label.starts_with('-'))
    label.erase(0, 1);
  return label;
}

std::string decade_label(int exponent) {
  // Decades from 0.001 to 100000 are written out, those outside as 1e-4 or 1e6.
  if (exponent >= 0 && exponent <= 5) return fixed_label(std::pow(10.0, exponent), 0);
  if (exponent < 0 && exponent >= -3) return fixed_label(std::pow(10.0, exponent), -exponent);
  return "1e" + std::to_string(exponent);
}

std::vector<Tick> linear_ticks(double low, double high, int most) {
  std::vector<Tick> ticks;
  if (!(high > low)) return ticks;
  const double step = nice_step(high - low, most);
  // A step of 0.05 has logarithm -1.3, whose floor -2 gives two decimals; a step of 20 gives none.
  // The small addend keeps a step of 0.1 that rounding left slightly low from getting a second
  // decimal.
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
  // The tolerance keeps a tick that lies on the lower bound but whose quotient came out slightly
  // above a whole number.
  const double first = std::ceil(low / step - 1e-9);
  for (double k = first;; k += 1.0) {
    // Multiplying afresh, rather than adding the step each time, keeps rounding errors from
    // building up along the axis.
    const double value = k * step;
    if (value > high + step * 1e-9) break;
    ticks.push_back({value, fixed_label(value, decimals)});
    if (ticks.size() > 1000) break;  // guards against a step lost to rounding
  }
  return ticks;
}

}  // namespace

double Scale::to_unit(double value) const {
  if (!showable(value, log)) return kNaN;
  const double span = transformed(high, log) - transformed(low, log);
  return (transformed(value, log) - transformed(low, log)) / span;
}

double Scale::from_unit(double unit) const {
  const double low_t = transformed(low, log);
  return untransformed(low_t + unit * (transformed(high, log) - low_t), log);
}

bool Scale::shows(double value) const {
  return showable(value, log) && value >= low && value <= high;
}

// The distances from the anchor to both ends are divided by the factor, which must be positive.
// Zooming 0..10 by 2 about unit 0.25 keeps 2.5 fixed and gives 1.25..6.25, where 2.5 again lies at
// 0.25.
Scale Scale::zoomed(double factor, double anchor_unit) const {
  const double low_t = transformed(low, log), high_t = transformed(high, log);
  const double anchor = low_t + anchor_unit * (high_t - low_t);
  Scale result = *this;
  result.low = untransformed(anchor - (anchor - low_t) / factor, log);
  result.high = untransformed(anchor + (high_t - anchor) / factor, log);
  return result;
}

Scale Scale::panned(double delta_unit) const {
  const double low_t = transformed(low, log), high_t = transformed(high, log);
  // On a log axis the shift is in decades: 1..100 moved by 0.5 becomes 10..1000.
  const double shift = delta_unit * (high_t - low_t);
  Scale result = *this;
  result.low = untransformed(low_t + shift, log);
  result.high = untransformed(high_t + shift, log);
  return result;
}

Scale scale_for_range(double low, double high, bool log) {
  double low_t = transformed(low, log), high_t = transformed(high, log);
  // An empty range is widened here because to_unit divides by the span. On a log axis the single
  // value 10 gets about 3.16..31.6.
  if (!(high_t > low_t)) {
    const double half = log ? 0.5 : 1.0;
    low_t -= half;
    high_t += half;
  } else {
    const double margin = kMarginShare * (high_t - low_t);
    low_t -= margin;
    high_t += margin;
  }
  return {untransformed(low_t, log), untransformed(high_t, log), log};
}

Scale scale_for(const std::vector<double>& values, bool log) {
  // The bounds start crossed, so they remain crossed when no value can be shown, which the test
  // after the loop detects.
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const double value : values) {
    if (!showable(value, log)) continue;
    low = std::min(low, value);
    high = std::max(high, value);
  }
  if (!(low <= high)) return log ? Scale{1.0, 10.0, true} : Scale{0.0, 1.0, false};
  return scale_for_range(low, high, log);
}

Scale robust_scale_for(const std::vector<double>& values) {
  constexpr std::size_t kFewestToTell = 20;
  // A tail is followed outwards across gaps up to half the central range: real changes (a
  // knock-out's targets, spread out to four times the range) stay in the picture; a logarithm of
  // a mean near zero lies alone, far beyond an empty stretch.
  constexpr double kLargestGapShare = 0.5;
  std::vector<double> finite;
  for (const double value : values)
    if (std::isfinite(value)) finite.push_back(value);
  if (finite.size() < kFewestToTell) return scale_for(values, false);
  std::sort(finite.begin(), finite.end());
  const std::size_t n = finite.size();
  // The central range drops n / 100 values at each end: with 250 values it runs from index 2 to
  // index 247.
  std::size_t first = n / 100, last = n - 1 - n / 100;
  // The limit is fixed before the walk outwards, so taking in tail values does not raise it.
  const double largest_gap = kLargestGapShare * (finite[last] - finite[first]);
  // When the central values are all equal there is no spread to measure gaps against.
  if (!(largest_gap > 0)) return scale_for(values, false);
  while (first > 0 && finite[first] - finite[first - 1] <= largest_gap) --first;
  while (last + 1 < n && finite[last + 1] - finite[last] <= largest_gap) ++last;
  if (first == 0 && last == n - 1) return scale_for(values, false);
  return scale_for_range(finite[first], finite[last], false);
}

std::vector<Tick> ticks_for(const Scale& scale, int most) {
  if (!scale.log) return linear_ticks(scale.low, scale.high, most);
  const double low_t = std::log10(scale.low), high_t = std::log10(scale.high);
  // The tolerance keeps a decade that lies on a bound when its logarithm is slightly off.
  const int first = static_cast<int>(std::ceil(low_t - 1e-9));
  const int last = static_cast<int>(std::floor(high_t + 1e-9));
  // With fewer than two whole decades in range, as in 2..50, decade ticks would say too little.
  if (last - first < 1) return linear_ticks(scale.low, scale.high, most);
  const int decades = last - first + 1;
  // This division rounds up: 12 decades with most 5 give every third decade, so four ticks.
  const int every = std::max(1, (decades + most - 1) / std::max(most, 1));
  std::vector<Tick> ticks;
  for (int exponent = first; exponent <= last; ++exponent)
    if ((exponent - first) % every == 0)
      ticks.push_back({std::pow(10.0, exponent), decade_label(exponent)});
  return ticks;
}
