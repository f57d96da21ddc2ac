/*
 * Shifts each replicate by its gene's mean, in place. The two conversions must alternate, with the
 * means unchanged from subtraction to addition: 120 around mean 100 becomes 20, and only adding
 * 100 restores it.
 */
#include "estimator/residual_form.h"

namespace {

template <class Shift>
void shift_replicates(FitWorkspace& ws, Shift shift) {
  ExpressionData& data = *ws.data;
  for (int i = 0; i < data.gene_count; ++i) {
    float* x = data.x_values(i);
    float* y = data.y_values(i);
    for (int j = 0; j < data.replicate_count[i]; ++j) {
      x[j] = shift(x[j], ws.mu_x[i]);
      y[j] = shift(y[j], ws.mu_y[i]);
    }
  }
}

}  // namespace

void to_residual_form(FitWorkspace& ws) {
  shift_replicates(ws, [](float value, float mean) { return value - mean; });
}

void to_raw_form(FitWorkspace& ws) {
  shift_replicates(ws, [](float value, float mean) { return value + mean; });
}
