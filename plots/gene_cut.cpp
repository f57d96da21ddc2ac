/*
 * Turns a cut into one flag per gene and into the matching legend words. Both functions ask the
 * same test which rule applies, so the words name the rule that set the flags. When the results
 * lack adjusted p-values, the lambda ranking decides even if the cut asks for them.
 */
#include "plots/gene_cut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {
bool cuts_by_adj_p(const GeneResults& results, const GeneCut& cut) {
  return cut.use_adj_p_value && results.has_adj_p_value;
}
}  // namespace

std::vector<bool> genes_past_cut(const GeneResults& results, const GeneCut& cut) {
  const std::size_t gene_count = results.genes.size();
  std::vector<bool> past(gene_count, false);
  if (cuts_by_adj_p(results, cut)) {
    // A NaN compares false here, so such a gene stays unflagged.
    for (std::size_t i = 0; i < gene_count; ++i)
      past[i] = results.genes[i].adj_p_value <= cut.adj_p_limit;
    return past;
  }
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < gene_count; ++i)
    if (!std::isnan(results.genes[i].lambda)) order.push_back(i);
  // A negative top_count becomes 0 and one beyond the ranked genes is reduced, which keeps
  // order.begin() + count within the vector.
  const std::size_t count = std::min<std::size_t>(std::max(cut.top_count, 0), order.size());
  std::partial_sort(order.begin(), order.begin() + count, order.end(),
                    [&](std::size_t a, std::size_t b) {
                      const double la = results.genes[a].lambda, lb = results.genes[b].lambda;
                      return la != lb ? la > lb : a < b;
                    });
  for (std::size_t k = 0; k < count; ++k) past[order[k]] = true;
  return past;
}

std::string cut_label(const GeneResults& results, const GeneCut& cut) {
  char text[64];
  if (cuts_by_adj_p(results, cut)) {
    std::snprintf(text, sizeof text, "adj.P.Val <= %g", cut.adj_p_limit);
  } else {
    std::snprintf(text, sizeof text, "top %d by lambda", cut.top_count);
  }
  return text;
}
