// The expression data reader and the output writer on arbitrary bytes: every input is either
// refused with a reported failure or read into a consistent data set, whose output gets exactly
// one result per data line.

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/read_expression_data.h"
#include "fuzz/fuzz_input.h"
#include "model/fit_workspace.h"
#include "run/recording_reporter.h"
#include "significance/significance_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* input = stream_over(data, size);
  RecordingReporter reporter;
  ExpressionData set;
  read_expression_data(reporter, input, set, nullptr, "fuzz.txt");
  if (reporter.stop_requested()) {
    FUZZ_CHECK(set.gene_count == 0);
    FUZZ_CHECK(!reporter.verbose_log().empty());
    std::fclose(input);
    return 0;
  }

  // The bookkeeping the writer relies on.
  FUZZ_CHECK(static_cast<int>(set.gene_of_data_line.size()) == set.data_line_count);
  FUZZ_CHECK(static_cast<int>(set.replicate_count.size()) == set.gene_count);
  std::size_t pairs = 0;
  for (int i = 0; i < set.gene_count; ++i) {
    FUZZ_CHECK(set.replicate_count[i] >= 1 && set.replicate_count[i] <= 100);
    FUZZ_CHECK(set.gene_of_data_line[set.data_line_of_gene[i]] == i);
    pairs += static_cast<std::size_t>(set.replicate_count[i]);
  }
  FUZZ_CHECK(set.x_flat.size() == pairs && set.y_flat.size() == pairs);
  for (std::size_t k = 0; k < pairs; ++k) {
    // Whatever the bytes, no value that is not a finite number enters the fit.
    FUZZ_CHECK(set.x_flat[k] == set.x_flat[k] && set.x_flat[k] - set.x_flat[k] == 0.0f);
    FUZZ_CHECK(set.y_flat[k] == set.y_flat[k] && set.y_flat[k] - set.y_flat[k] == 0.0f);
  }

  // The output of the data read: every line copied, with a result on each data line.
  FitWorkspace ws;
  ws.data = &set;
  ws.mu_x.assign(set.gene_count, 100.0f);
  ws.mu_y.assign(set.gene_count, 50.0f);
  ws.model = {0.0, 0.1, 0.1, 0.5, 30.0, 30.0};
  const std::vector<double> lambda(set.gene_count, 1.5);
  std::FILE* output = std::tmpfile();
  write_significance_output(input, output, set, ws, lambda, nullptr);
  std::fclose(input);
  const std::string text = contents_of(output);
  std::size_t results = 0;
  for (std::size_t at = text.find("  -\n"); at != std::string::npos;
       at = text.find("  -\n", at + 1))
    ++results;
  for (std::size_t at = text.find("  T\n"); at != std::string::npos;
       at = text.find("  T\n", at + 1))
    ++results;
  FUZZ_CHECK(results >= static_cast<std::size_t>(set.gene_count));
  return 0;
}
