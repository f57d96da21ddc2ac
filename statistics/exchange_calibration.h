#pragma once

#include <cstdint>
#include <vector>

#include "data/dye_orientation.h"
#include "statistics/moderated_t.h"
#include "statistics/stabilised_differences.h"

// The "exchange" p-value method: the moderated t of each gene, calibrated on the same statistic
// computed after balanced channel exchanges. An exchange swaps X and Y in half of the pairs of
// each dye (so that every channel keeps as many Cy3 as Cy5 pairs and as many of X's samples as
// of Y's). It turns the difference of those pairs round, so a true change and a gene's own dye
// bias both cancel in the exchanged mean, while the noise stays as it was: the exchanged
// statistics of all genes are draws from the null distribution of the real ones, whatever the
// shape of the errors. The prior of the variances is the one fitted on the data as they are.

// The balanced exchanges for the dyes of the pairs, each a sorted list of the pairs to swap
// (0-based), one of each exchange and its mirror image (which gives the same |t|). Empty unless
// there are at least 4 pairs and an even number of each dye. At most kMaxExchanges; where there
// are more, a fixed pseudo-random choice of them.
inline constexpr int kMaxExchanges = 64;
std::vector<std::vector<int>> balanced_exchanges(const std::vector<Dye>& dye_of_x);

// The null sample: for every exchange and every gene that holds all the file's pairs (a gene
// that lost pairs to flags or place holders cannot tell which), the two-sided moderated p-value
// of the exchanged data, sorted ascending.
std::vector<double> exchange_null_p_values(const StabilisedDifferences& differences,
                                           const ModeratedTest& test,
                                           const std::vector<std::vector<int>>& exchanges,
                                           int pair_count);

// The calibrated p-value of a moderated p-value u: the share of the null sample at or below u.
// Below the kTailAnchor-th smallest null value, where the sample thins out, the share is
// extended by the power law through the kTailAnchor-th and the 10 kTailAnchor-th, so that the
// strongest genes keep their order instead of tying at the smallest share.
inline constexpr int kTailAnchor = 20;
double calibrated_p_value(double u, const std::vector<double>& null_sorted);
