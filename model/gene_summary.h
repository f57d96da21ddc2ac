#pragma once

#include <vector>

#include "data/expression_data.h"

// What a gene's likelihood needs of its replicates once the error model is fixed: the pair
// count, the two channel averages and the centred sums of squares and products. With them
// sum_j (x_j - m_x)^2 = sum_xx + n (mean_x - m_x)^2, and the same for y and the product, so one
// gene costs the same few operations whatever its number of pairs. The centred form keeps the
// sums accurate where the averages are large against the spread.
struct GeneSummary {
  double n = 0;       // replicate pairs, n >= 1
  double mean_x = 0;  // (1/n) sum_j x_j, in double from the single-precision replicates
  double mean_y = 0;
  double sum_xx = 0;  // sum_j (x_j - mean_x)^2
  double sum_yy = 0;  // sum_j (y_j - mean_y)^2
  double sum_xy = 0;  // sum_j (x_j - mean_x)(y_j - mean_y)
};

// The summary of every gene of `data` (raw replicate values), in gene order.
std::vector<GeneSummary> summarise_genes(const ExpressionData& data);
