#pragma once

#include <string>
#include <vector>

#include "significance/significance_results.h"
#include "statistics/p_value_method.h"

// The p-values of one DUK run and the method that made them (never `automatic`).
struct GenePValues {
  PValueMethod method = PValueMethod::chisq;
  std::vector<double> p_values;  // one per gene; NaN where none exists
  // Log lines (with their line ends) on why a requested method could not be used or why the
  // p-values are weak (no replicated gene); else empty.
  std::string note;
};

// The exchange method needs at least this many exchanged statistics, so that its p-values
// resolve 0.001.
inline constexpr std::size_t kMinimumExchangeSample = 1000;

// The automatic choice takes the exchange method only with at least this many distinct
// exchanges: with fewer (4 pairs give 2) the null rests on two recombinations of the slides, and
// one of them can line up with a batch of slides (on the swirl slides, the two print dates),
// which makes it needlessly conservative.
inline constexpr std::size_t kMinimumAutomaticExchanges = 6;

// What `automatic` stands for: exchange where the data allow it (the dye line, an even number
// of pairs of each dye giving at least kMinimumAutomaticExchanges exchanges, and at least
// kMinimumExchangeSample exchanged statistics), else moderated. The raw chi-square is never
// chosen: it is anti-conservative.
PValueMethod choose_p_value_method(const SignificanceResults& results);

// The p-values of every gene by `requested`: automatic as choose_p_value_method says; exchange
// where the data do not allow it falls back to moderated, with a note.
GenePValues gene_p_values(const SignificanceResults& results, PValueMethod requested);
