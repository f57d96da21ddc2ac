#pragma once

#include <vector>

#include "data/expression_data.h"
#include "model/fit_workspace.h"
#include "significance/significance_output.h"

// What one completed DUK run hands on to the statistics that follow it: the data as read (raw
// intensities), the error model, and per gene the fitted means, lambda and what the output
// showed (file line and tempered ratio). All per-gene vectors have data.gene_count entries.
struct SignificanceResults {
  ExpressionData data;
  ErrorModel model{};
  std::vector<float> mu_x;
  std::vector<float> mu_y;
  std::vector<double> lambda;
  std::vector<GeneShown> shown;
  bool complete = false;  // set once the output file is in place
};
