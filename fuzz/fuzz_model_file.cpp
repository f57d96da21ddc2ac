// The model reader on arbitrary bytes, and the write/read round trip of what it accepts: an
// accepted model is a usable one, and the writer's text reads back to the same values, which
// write to the same text again.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "estimator/model_file.h"
#include "fuzz/fuzz_input.h"

namespace {

std::string written(const ErrorModel& model) {
  std::FILE* stream = std::tmpfile();
  write_model_file(stream, model.data());
  return contents_of(stream);
}

std::string read_back(const std::string& text, FitWorkspace& ws) {
  std::FILE* stream = stream_over(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::string problem = read_model_file(stream, ws);
  std::fclose(stream);
  return problem;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Three genes, so a per-gene section has somewhere to go.
  ExpressionData set;
  set.gene_count = 3;
  FitWorkspace ws;
  ws.data = &set;
  ws.mu_x.assign(3, 0.0f);
  ws.mu_y.assign(3, 0.0f);
  std::FILE* input = stream_over(data, size);
  const std::string problem = read_model_file(input, ws);
  std::fclose(input);
  if (!problem.empty()) return 0;

  const ErrorModel& model = ws.model;
  for (int k = kSigmaEpsX; k <= kSigmaDelY; ++k) FUZZ_CHECK(std::isfinite(model[k]));
  FUZZ_CHECK(model[kSigmaEpsX] >= 0 && model[kSigmaEpsY] >= 0);
  FUZZ_CHECK(model[kSigmaDelX] > 0 && model[kSigmaDelY] > 0);
  FUZZ_CHECK(std::fabs(model[kRhoEps]) <= 1.0);

  // Five decimals and single precision meet after one round; from then on the text stays the
  // same. The values need not: a zero additive deviation is read as 0.0001 in double precision,
  // which the written "0.00010" gives back in single precision.
  const std::string first = written(model);
  FitWorkspace again;
  FUZZ_CHECK(read_back(first, again).empty());
  const std::string second = written(again.model);
  FitWorkspace third;
  FUZZ_CHECK(read_back(second, third).empty());
  FUZZ_CHECK(written(third.model) == second);
  return 0;
}
