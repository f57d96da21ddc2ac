#include "estimator/model_file.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "data/read_text_line.h"

namespace {

constexpr const char* kModelTitles = "sig_eps_x sig_eps_y  rho_eps  sig_del_x  sig_del_y\n";
constexpr const char* kModelValuesFormat = " %8.5f  %8.5f %8.5f  %9.5f  %9.5f\n";
constexpr const char* kGeneSectionWord = "gene";
// A zero additive deviation would make the covariance singular for genes near zero.
constexpr double kZeroAdditiveDeviationReplacement = 0.0001;

}  // namespace

void write_model_file(std::FILE* stream, const double* model) {
  std::fputs(kModelTitles, stream);
  std::fprintf(stream, kModelValuesFormat, model[kSigmaEpsX], model[kSigmaEpsY], model[kRhoEps],
               model[kSigmaDelX], model[kSigmaDelY]);
}

void read_model_file(std::FILE* stream, FitWorkspace& ws) {
  std::string line;

  // Column titles: never examined.
  read_text_line(stream, line);

  // The five parameters, read at single precision on purpose (the file format's precision);
  // " %f " also swallows the white space and line ends after each number.
  for (int k = kSigmaEpsX; k <= kSigmaDelY; ++k) {
    float value = 0.0f;
    if (std::fscanf(stream, " %f ", &value) == 1) ws.model[k] = static_cast<double>(value);
  }

  // Entry 4 first, then entry 5.
  if (ws.model[kSigmaDelX] == 0.0) ws.model[kSigmaDelX] = kZeroAdditiveDeviationReplacement;
  if (ws.model[kSigmaDelY] == 0.0) ws.model[kSigmaDelY] = kZeroAdditiveDeviationReplacement;

  // One ignored line (an objective value, for instance).
  read_text_line(stream, line);

  // Optional per-gene section, introduced by the exact word "gene".
  char word[100] = {};
  if (std::fscanf(stream, "%99s", word) != 1) return;
  if (std::strcmp(word, kGeneSectionWord) != 0) return;
  read_text_line(stream, line);  // the rest of the "gene" line: column titles

  if (ws.data == nullptr) return;
  // Never write past the means the caller allocated, whatever gene_count says.
  const std::size_t genes = std::min(
      {static_cast<std::size_t>(std::max(ws.data->gene_count, 0)), ws.mu_x.size(), ws.mu_y.size()});
  for (std::size_t i = 0; i < genes; ++i) {
    float unused = 0.0f;
    float mean_x = 0.0f;
    float mean_y = 0.0f;
    const int fields = std::fscanf(stream, "%f %f %f ", &unused, &mean_x, &mean_y);
    if (fields >= 2) ws.mu_x[i] = mean_x;
    if (fields >= 3) ws.mu_y[i] = mean_y;
    if (fields != 3) return;
  }
}
