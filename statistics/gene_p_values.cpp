/*
 * Settles which p-value method to use and runs it. The chi-square path needs only lambda and
 * returns early; the other two share one moderated test on the stabilised differences, and the
 * exchange path then calibrates its p-values on a null sample drawn from that same test. Whether
 * exchange is possible is decided from counts alone, before any of the statistics are computed.
 */
#include "statistics/gene_p_values.h"

#include "statistics/chi_square_p_value.h"
#include "statistics/exchange_calibration.h"
#include "statistics/moderated_t.h"
#include "statistics/stabilised_differences.h"

namespace {

constexpr const char* kExchangeUnavailableNote =
    "The exchange p-values need the #dye-of-X: line, at least 4 pairs, an even number of pairs "
    "of each dye and 1000 exchanged statistics; moderated p-values are used\r\n";

constexpr const char* kNoReplicatesNote =
    "No gene has two replicate pairs: the p-values take the model's variance as it stands and "
    "are only as good as the model\r\n";

// How many exchanged statistics the data give, without computing them.
std::size_t exchange_sample_size(const SignificanceResults& results,
                                 const std::vector<std::vector<int>>& exchanges) {
  // 100 complete genes and 18 exchanges give 1800. This is an upper bound, as
  // exchange_null_p_values also leaves out genes without a finite variance factor.
  const auto pair_count = static_cast<int>(results.data.dye_of_x.size());
  std::size_t complete = 0;
  for (const int n : results.data.replicate_count)
    if (n == pair_count) ++complete;
  return complete * exchanges.size();
}

bool exchange_applies(const SignificanceResults& results,
                      const std::vector<std::vector<int>>& exchanges) {
  return !exchanges.empty() && exchange_sample_size(results, exchanges) >= kMinimumExchangeSample;
}

}  // namespace

PValueMethod choose_p_value_method(const SignificanceResults& results) {
  const std::vector<std::vector<int>> exchanges = balanced_exchanges(results.data.dye_of_x);
  // Only the automatic choice asks for a minimum number of exchanges. Four pairs, two of each dye,
  // give 2 * 2 / 2 = 2, which is too few here but can still serve an explicit request.
  return exchanges.size() >= kMinimumAutomaticExchanges && exchange_applies(results, exchanges)
             ? PValueMethod::exchange
             : PValueMethod::moderated;
}

GenePValues gene_p_values(const SignificanceResults& results, PValueMethod requested) {
  GenePValues out;
  const std::vector<std::vector<int>> exchanges = balanced_exchanges(results.data.dye_of_x);
  out.method = requested;
  // The choice has already tested exchange_applies, so an automatic run never gets the fallback
  // note below.
  if (requested == PValueMethod::automatic) out.method = choose_p_value_method(results);
  if (out.method == PValueMethod::exchange && !exchange_applies(results, exchanges)) {
    out.method = PValueMethod::moderated;
    out.note = kExchangeUnavailableNote;
  }

  if (out.method == PValueMethod::chisq) {
    out.p_values.resize(results.lambda.size());
    for (std::size_t i = 0; i < results.lambda.size(); ++i)
      out.p_values[i] = chi_square_1_upper_tail(results.lambda[i]);
    return out;
  }

  const StabilisedDifferences differences = stabilised_differences(results.data, results.model);
  ModeratedTest test = moderated_test(differences);
  // The sum is made of whole numbers, so comparing it with 0.0 is exact. Appending keeps a
  // fallback note that may already be there.
  if (test.residual_df_sum == 0.0 && !test.p_values.empty()) out.note += kNoReplicatesNote;
  if (out.method == PValueMethod::moderated) {
    out.p_values = std::move(test.p_values);
    return out;
  }
  // Real and exchanged p-values must come from the same prior and the same cap to be comparable,
  // hence the shared test.
  const std::vector<double> null_sorted = exchange_null_p_values(
      differences, test, exchanges, static_cast<int>(results.data.dye_of_x.size()));
  out.p_values.resize(test.p_values.size());
  for (std::size_t i = 0; i < test.p_values.size(); ++i)
    out.p_values[i] = calibrated_p_value(test.p_values[i], null_sorted);
  return out;
}
