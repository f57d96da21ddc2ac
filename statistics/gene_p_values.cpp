#include "statistics/gene_p_values.h"

#include "statistics/chi_square_p_value.h"

PValueMethod choose_p_value_method(const SignificanceResults&) { return PValueMethod::chisq; }

GenePValues gene_p_values(const SignificanceResults& results, PValueMethod requested) {
  GenePValues out;
  out.method = requested == PValueMethod::automatic ? choose_p_value_method(results) : requested;
  out.p_values.resize(results.lambda.size());
  for (std::size_t i = 0; i < results.lambda.size(); ++i)
    out.p_values[i] = chi_square_1_upper_tail(results.lambda[i]);
  return out;
}
