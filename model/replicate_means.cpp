/*
 * Averages each gene's replicates in place in ws.mu_x and ws.mu_y, which must already have room
 * for gene_count entries.
 */
#include "model/replicate_means.h"

void set_replicate_means(FitWorkspace& ws) {
  const ExpressionData& data = *ws.data;
  for (int i = 0; i < data.gene_count; ++i) {
    const float* x = data.x_values(i);
    const float* y = data.y_values(i);
    ws.mu_x[i] = 0.0f;
    ws.mu_y[i] = 0.0f;
    for (int j = 0; j < data.replicate_count[i]; ++j) {
      ws.mu_x[i] += x[j];
      ws.mu_y[i] += y[j];
    }
    // A replicate count of 0 would give 0/0, a NaN mean.
    ws.mu_x[i] /= data.replicate_count[i];
    ws.mu_y[i] /= data.replicate_count[i];
  }
}
