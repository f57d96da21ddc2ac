/*
 * Builds a null distribution by turning the sign of some pair differences, and reads calibrated
 * p-values off it. balanced_exchanges picks which pairs to turn, exchange_null_p_values puts every
 * complete gene through moderated_t once per exchange, and calibrated_p_value looks a real p-value
 * up in that sorted sample. The ModeratedTest must be fitted beforehand on the unexchanged data,
 * because its prior and its cap on the degrees of freedom are reused here.
 */
#include "statistics/exchange_calibration.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Bounds the sampling loop, since a draw that repeats an earlier exchange does not enlarge the
// set.
constexpr int kRandomAttempts = 4000;
// The power law's exponent is kept within these bounds, so that a thin or tied tail of the
// null sample cannot turn the extension flat or vertical.
constexpr double kSmallestExponent = 0.2;
constexpr double kLargestExponent = 5.0;

// splitmix64: a fixed sequence, the same on every machine.
std::uint64_t next_random(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double choose(int n, int k) {
  double value = 1.0;
  // Multiplying before dividing keeps each partial result a whole number: choose(4, 2) goes 1 * 3
  // / 1 = 3, then 3 * 4 / 2 = 6.
  for (int j = 1; j <= k; ++j) value = value * (n - k + j) / j;
  return value;
}

// All subsets of `items` of size k, in lexicographic order.
void subsets(const std::vector<int>& items, int k, std::size_t from, std::vector<int>& current,
             std::vector<std::vector<int>>& out) {
  // With k = 0 this yields one empty subset, so the pairing loop in balanced_exchanges still runs
  // when one dye is absent.
  if (static_cast<int>(current.size()) == k) {
    out.push_back(current);
    return;
  }
  for (std::size_t s = from; s < items.size(); ++s) {
    current.push_back(items[s]);
    subsets(items, k, s + 1, current, out);
    current.pop_back();
  }
}

// The exchange and its mirror image are one: keep the one that swaps pair 0.
std::vector<int> canonical(std::vector<int> swapped, int pair_count) {
  // With 4 pairs, {2, 1} sorts to {1, 2}, lacks pair 0 and so becomes its complement {0, 3}. The
  // walk below also needs the sorted order, as s moves on only at a match.
  std::sort(swapped.begin(), swapped.end());
  if (!swapped.empty() && swapped.front() == 0) return swapped;
  std::vector<int> complement;
  for (int j = 0, s = 0; j < pair_count; ++j) {
    if (s < static_cast<int>(swapped.size()) && swapped[s] == j) {
      ++s;
    } else {
      complement.push_back(j);
    }
  }
  return complement;
}

}  // namespace

std::vector<std::vector<int>> balanced_exchanges(const std::vector<Dye>& dye_of_x) {
  std::vector<int> cy3, cy5;
  for (int j = 0; j < static_cast<int>(dye_of_x.size()); ++j)
    (dye_of_x[j] == Dye::cy3 ? cy3 : cy5).push_back(j);
  const int pair_count = static_cast<int>(dye_of_x.size());
  // An odd group has no exact half, so it could not be balanced.
  if (pair_count < 4 || cy3.size() % 2 != 0 || cy5.size() % 2 != 0) return {};
  const int half3 = static_cast<int>(cy3.size()) / 2;
  const int half5 = static_cast<int>(cy5.size()) / 2;

  std::set<std::vector<int>> chosen;
  // The division by 2 counts an exchange and its mirror once: 4 pairs of each dye give 6 * 6 / 2 =
  // 18 and are listed in full, while 6 of each give 20 * 20 / 2 = 200 and are sampled.
  const double total = choose(static_cast<int>(cy3.size()), half3) *
                       choose(static_cast<int>(cy5.size()), half5) / 2.0;
  if (total <= kMaxExchanges) {
    std::vector<std::vector<int>> halves3, halves5;
    std::vector<int> current;
    subsets(cy3, half3, 0, current, halves3);
    subsets(cy5, half5, 0, current, halves5);
    for (const auto& a : halves3)
      for (const auto& b : halves5) {
        std::vector<int> swapped = a;
        swapped.insert(swapped.end(), b.begin(), b.end());
        // Each exchange turns up twice, once as its mirror, and the set keeps one.
        chosen.insert(canonical(swapped, pair_count));
      }
  } else {
    // The fixed seed makes the same dyes give the same exchanges on every run.
    std::uint64_t state = 0x5eed;
    for (int attempt = 0;
         attempt < kRandomAttempts && static_cast<int>(chosen.size()) < kMaxExchanges; ++attempt) {
      std::vector<int> a = cy3, b = cy5;
      // A Fisher-Yates shuffle of each dye group, whose first half then serves as the random half
      // to swap.
      for (std::vector<int>* group : {&a, &b})
        for (std::size_t k = group->size(); k > 1; --k)
          std::swap((*group)[k - 1], (*group)[next_random(state) % k]);
      std::vector<int> swapped(a.begin(), a.begin() + half3);
      swapped.insert(swapped.end(), b.begin(), b.begin() + half5);
      chosen.insert(canonical(swapped, pair_count));
    }
  }
  return {chosen.begin(), chosen.end()};
}

std::vector<double> exchange_null_p_values(const StabilisedDifferences& differences,
                                           const ModeratedTest& test,
                                           const std::vector<std::vector<int>>& exchanges,
                                           int pair_count) {
  std::vector<double> null_p;
  std::vector<double> exchanged(static_cast<std::size_t>(pair_count));
  for (const std::vector<int>& swapped : exchanges) {
    for (std::size_t i = 0; i < differences.count.size(); ++i) {
      // The swap lists index pairs by position, and the copy below reads pair_count values, so
      // both need a gene with every pair present.
      if (differences.count[i] != pair_count) continue;
      const double factor = differences.variance_factor[i];
      if (!std::isfinite(factor)) continue;
      const double* d = differences.difference.data() + differences.offset[i];
      std::copy(d, d + pair_count, exchanged.begin());
      for (const int j : swapped) exchanged[j] = -exchanged[j];

      double sum = 0.0;
      for (const double value : exchanged) sum += value;
      // Mean and variance must both be computed afresh: differences 1, 1, 1, 1 with pairs 0 and 1
      // swapped become -1, -1, 1, 1, so the mean falls from 1 to 0 and the variance rises from 0
      // to 4/3.
      const double mean = sum / pair_count;
      double squares = 0.0;
      for (const double value : exchanged) squares += (value - mean) * (value - mean);
      const double scaled_s2 = squares / (pair_count - 1) / factor;
      const GeneT gene = moderated_t(mean, scaled_s2, pair_count - 1, pair_count, factor, test);
      if (!std::isnan(gene.p_value)) null_p.push_back(gene.p_value);
    }
  }
  // calibrated_p_value searches by bisection and picks its anchors by rank, so the order is
  // required.
  std::sort(null_p.begin(), null_p.end());
  return null_p;
}

double calibrated_p_value(double u, const std::vector<double>& null_sorted) {
  if (std::isnan(u) || null_sorted.empty()) return std::nan("");
  const auto N = static_cast<double>(null_sorted.size());
  // upper_bound counts null values equal to u as well.
  const auto at_or_below = static_cast<double>(
      std::upper_bound(null_sorted.begin(), null_sorted.end(), u) - null_sorted.begin());
  const std::size_t anchor = kTailAnchor;
  if (null_sorted.size() < anchor || u >= null_sorted[anchor - 1]) return at_or_below / N;

  // The tail: share(u) = share(u_a) (u / u_a)^b through the two anchors.
  const double u_a = null_sorted[anchor - 1];
  // With fewer than 200 null values there is no second anchor, and the share simply falls in
  // proportion to u.
  double exponent = 1.0;
  if (null_sorted.size() >= 10 * anchor) {
    const double u_b = null_sorted[10 * anchor - 1];
    // The shares at the two anchors differ by a factor of 10, which fixes the slope. With 1000
    // null values, u_a = 0.02 and u_b = 0.2 the exponent is 1, and u = 0.002 gets 0.02 * 0.1 =
    // 0.002. Tied anchors would divide by log 1 = 0.
    if (u_b > u_a && u_a > 0.0) exponent = std::log(10.0) / std::log(u_b / u_a);
  }
  exponent = std::clamp(exponent, kSmallestExponent, kLargestExponent);
  if (!(u_a > 0.0)) return at_or_below / N;
  return static_cast<double>(anchor) / N * std::pow(u / u_a, exponent);
}
