#pragma once

#include <string>
#include <vector>

#include "results/gene_results.h"

inline constexpr int kDefaultTopCount = 100;

// Which genes a plot shows in colour: the `top_count` genes with the largest lambda, or, when
// the results have adjusted p-values and `use_adj_p_value` is set, every gene with adj.P.Val at
// most `adj_p_limit`.
struct GeneCut {
  bool use_adj_p_value = true;
  double adj_p_limit = 0.05;
  int top_count = kDefaultTopCount;
};

// One flag per gene. Ties in lambda go to the gene earlier in the file, so the cut is the same
// on every run; NaN never passes.
std::vector<bool> genes_past_cut(const GeneResults& results, const GeneCut& cut);

// The legend's words for the cut: "adj.P.Val <= 0.05" or "top 100 by lambda".
std::string cut_label(const GeneResults& results, const GeneCut& cut);
