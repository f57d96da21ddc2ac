#pragma once

#include <vector>

#include "significance/significance_results.h"
#include "statistics/p_value_method.h"

// The p-values of one DUK run and the method that made them (never `automatic`).
struct GenePValues {
  PValueMethod method = PValueMethod::chisq;
  std::vector<double> p_values;  // one per gene; NaN where none exists
};

// The method that `automatic` stands for on these results.
PValueMethod choose_p_value_method(const SignificanceResults& results);

// The p-values of every gene by `requested` (automatic resolved by choose_p_value_method).
GenePValues gene_p_values(const SignificanceResults& results, PValueMethod requested);
