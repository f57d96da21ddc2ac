/*
 * Reduces each gene's replicate pairs to a count, two averages and centred sums, in two passes
 * because the second needs the finished averages.
 */
#include "model/gene_summary.h"

std::vector<GeneSummary> summarise_genes(const ExpressionData& data) {
  std::vector<GeneSummary> summaries(data.gene_count);
  for (int i = 0; i < data.gene_count; ++i) {
    const int n = data.replicate_count[i];
    const float* x = data.x_values(i);
    const float* y = data.y_values(i);
    GeneSummary& s = summaries[i];
    s.n = n;
    double total_x = 0.0, total_y = 0.0;
    for (int j = 0; j < n; ++j) {
      total_x += x[j];
      total_y += y[j];
    }
    s.mean_x = total_x / n;
    s.mean_y = total_y / n;
    // The sums start from the struct's zero initialisers; a gene with one pair keeps all three at
    // 0.
    for (int j = 0; j < n; ++j) {
      const double dx = x[j] - s.mean_x;
      const double dy = y[j] - s.mean_y;
      s.sum_xx += dx * dx;
      s.sum_yy += dy * dy;
      s.sum_xy += dx * dy;
    }
  }
  return summaries;
}
