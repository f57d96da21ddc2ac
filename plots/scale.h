#pragma once

#include <string>
#include <vector>

// One axis of a plot: the visible range of data values and whether the axis is logarithmic.
// Positions along the axis are "units": 0 at `low`, 1 at `high`, linear in the value or in its
// base-10 logarithm. A log scale holds positive bounds only.
struct Scale {
  double low = 0.0;
  double high = 1.0;
  bool log = false;

  // The value's place in units; a value a log scale cannot show (not positive) gives NaN.
  double to_unit(double value) const;
  double from_unit(double unit) const;
  // Whether the value lies within the bounds (and can be shown at all).
  bool shows(double value) const;

  // The scale zoomed by `factor` (> 1 shows less) about the place `anchor_unit`, which stays
  // where it is on the screen.
  Scale zoomed(double factor, double anchor_unit) const;
  // The scale moved by `delta_unit` units: +0.1 shows what lay a tenth of the range higher.
  Scale panned(double delta_unit) const;
};

// A scale that shows every value of `values` with a margin of 4 % of the range on each side
// (on a log scale, of the range of the logarithms). Values it cannot show (NaN, infinities, and
// for log scales values <= 0) are passed over. A single value, or equal values, get a range of
// one unit around them (half a decade on a log scale); no value gives 0..1 (1..10 for log).
Scale scale_for(const std::vector<double>& values, bool log);

// A linear scale for values with a few far outliers: the values beyond the central range (1st to
// 99th percentile) are taken in outwards as long as no empty stretch wider than half that range
// parts them from the rest; the scale ends before such a stretch, and the values past it are left
// for the plot to show at its edge. Otherwise the same as scale_for. Needs 20 finite values to
// tell; with fewer it is scale_for.
Scale robust_scale_for(const std::vector<double>& values);

// The same, for the range low..high directly (low <= high).
Scale scale_for_range(double low, double high, bool log);

struct Tick {
  double value;
  std::string label;
};

// Tick marks within the scale, at most about `most` of them: multiples of 1, 2 or 5 times a
// power of ten on a linear scale; whole decades on a log scale that spans more than one decade
// (thinned to every second, fifth, ... decade as needed), else linear ticks. Labels carry as few
// decimals as the step needs and never read "-0".
std::vector<Tick> ticks_for(const Scale& scale, int most);
