/*
 * Sorts a slide's complete pairs into groups, finds a curve value for each spot of a group, and
 * moves the two channels by half of it in opposite directions. Unflagged spots determine the
 * curve; flagged ones only receive it. The curve values travel as a plain vector, fitted spots
 * first and interpolated ones after, so loess_curve, the median branch and the write-back at the
 * end must keep to that one order.
 */
#include "import/normalise_slide.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <numeric>

#include "import/lowess.h"

namespace {

// Both lists hold indices into x and y, ascending because spots are added in slide order.
struct Group {
  std::vector<std::size_t> fitted;        // spots that enter the fit
  std::vector<std::size_t> interpolated;  // flagged spots that take the curve
};

// Needs positive values: a zero would give an infinity and a negative value NaN, which would upset
// the sort by A.
double m_of(const Intensity& x, const Intensity& y) {
  return std::log2(y.value) - std::log2(x.value);
}
double a_of(const Intensity& x, const Intensity& y) {
  return (std::log2(x.value) + std::log2(y.value)) / 2.0;
}

// Takes a copy, because nth_element rearranges it. The values must not be empty.
double median_of(std::vector<double> values) {
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + middle, values.end());
  const double upper = values[middle];
  if (values.size() % 2 == 1) return upper;
  // Nothing before the middle is larger than `upper` now, so the largest there is the lower middle
  // value: {4, 1, 3, 2} gives upper 3, lower 2 and the median 2.5.
  const double lower = *std::max_element(values.begin(), values.begin() + middle);
  return (lower + upper) / 2.0;
}

// The curve at `a` from the fitted points (sorted by A): linear between them, flat beyond.
double curve_at(const std::vector<double>& a_sorted, const std::vector<double>& curve, double a) {
  const auto above = std::lower_bound(a_sorted.begin(), a_sorted.end(), a);
  if (above == a_sorted.begin()) return curve.front();
  if (above == a_sorted.end()) return curve.back();
  // Here a0 < a <= a1. With a0 = 8, a1 = 10 and a = 9.5, alpha is 0.75: three quarters of the
  // right value plus one quarter of the left.
  const std::size_t k = above - a_sorted.begin();
  const double a0 = a_sorted[k - 1];
  const double a1 = a_sorted[k];
  if (a1 == a0) return curve[k];
  const double alpha = (a - a0) / (a1 - a0);
  return alpha * curve[k] + (1.0 - alpha) * curve[k - 1];
}

// The curve value for every spot of the group, in the order of group.fitted then
// group.interpolated.
std::vector<double> loess_curve(const std::vector<std::optional<Intensity>>& x,
                                const std::vector<std::optional<Intensity>>& y,
                                const Group& group) {
  const std::size_t n = group.fitted.size();
  std::vector<double> curve_of_spot(n + group.interpolated.size(), 0.0);
  // With flagged spots alone there is no curve to read, and curve_at needs at least one point; the
  // zeros leave their values unscaled.
  if (n == 0) return curve_of_spot;
  // Sort by A, ties in spot order, as R's order() does.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> a(n), m(n);
  for (std::size_t k = 0; k < n; ++k) {
    a[k] = a_of(*x[group.fitted[k]], *y[group.fitted[k]]);
    m[k] = m_of(*x[group.fitted[k]], *y[group.fitted[k]]);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&a](std::size_t p, std::size_t q) { return a[p] < a[q]; });
  std::vector<double> a_sorted(n), m_sorted(n);
  for (std::size_t k = 0; k < n; ++k) {
    a_sorted[k] = a[order[k]];
    m_sorted[k] = m[order[k]];
  }
  // Too few points for a neighbourhood of span: the curve passes through every point.
  std::vector<double> curve =
      static_cast<double>(n) * kLoessSpan < 1.0
          ? m_sorted
          : lowess(a_sorted, m_sorted, kLoessSpan, kLoessRobustnessIterations,
                   lowess_default_delta(a_sorted));
  // Undoes the sort: order[k] is the position in group.fitted of the point with the k-th smallest
  // A.
  for (std::size_t k = 0; k < n; ++k) curve_of_spot[order[k]] = curve[k];
  for (std::size_t k = 0; k < group.interpolated.size(); ++k) {
    const std::size_t spot = group.interpolated[k];
    curve_of_spot[n + k] = curve_at(a_sorted, curve, a_of(*x[spot], *y[spot]));
  }
  return curve_of_spot;
}

}  // namespace

void normalise_slide(std::vector<std::optional<Intensity>>& x,
                     std::vector<std::optional<Intensity>>& y, const std::vector<bool>& excluded,
                     const std::vector<int>& blocks, Normalisation method) {
  assert(method == Normalisation::median || method == Normalisation::loess ||
         method == Normalisation::printtip_loess);
  assert(method != Normalisation::printtip_loess || blocks.size() == x.size());

  // Groups: one per block for printtip_loess, else the whole slide; in order of the blocks.
  std::map<int, Group> groups;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!x[i] || !y[i]) continue;
    // `blocks` is read for printtip_loess only; the other methods put every spot in group 0. An
    // empty `excluded` means that no spot is flagged.
    Group& group = groups[method == Normalisation::printtip_loess ? blocks[i] : 0];
    (!excluded.empty() && excluded[i] ? group.interpolated : group.fitted).push_back(i);
  }

  for (auto& [block, group] : groups) {
    std::vector<double> curve;
    if (method == Normalisation::median) {
      std::vector<double> m;
      for (std::size_t spot : group.fitted) m.push_back(m_of(*x[spot], *y[spot]));
      const double median = m.empty() ? 0.0 : median_of(m);
      curve.assign(group.fitted.size() + group.interpolated.size(), median);
    } else {
      curve = loess_curve(x, y, group);
    }
    std::size_t k = 0;
    for (const auto* spots : {&group.fitted, &group.interpolated})
      for (std::size_t spot : *spots) {
        const double half = curve[k++] / 2.0;
        // With x = 100, y = 400 and a curve value of 2, half is 1 and both become 200: M goes from
        // 2 to 0 and A stays. Even a zero curve passes through scaled, which drops the decimal
        // exactness.
        x[spot] = scaled(*x[spot], std::exp2(half));
        y[spot] = scaled(*y[spot], std::exp2(-half));
      }
  }
}
