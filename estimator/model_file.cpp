#include "estimator/model_file.h"

#include <algorithm>
#include <cmath>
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

constexpr const char* kParameterNames[] = {"",        "sigma_eps_x", "sigma_eps_y",
                                           "rho_eps", "sigma_del_x", "sigma_del_y"};

std::string shown(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Why the five values cannot be a model: a likelihood over them would be undefined, so every
// fit would end much later in a dead end that names no parameter.
std::string parameter_problem(const ErrorModel& model) {
  for (int k = kSigmaEpsX; k <= kSigmaDelY; ++k) {
    if (!std::isfinite(model[k]))
      return std::string(kParameterNames[k]) + " is " + shown(model[k]) + ", not a finite number";
  }
  for (int k : {kSigmaEpsX, kSigmaEpsY, kSigmaDelX, kSigmaDelY}) {
    if (model[k] < 0.0)
      return std::string(kParameterNames[k]) + " is " + shown(model[k]) +
             "; a standard deviation cannot be negative";
  }
  // |rho_eps| = 1 is allowed: the additive deviations, never zero once read, keep every
  // covariance matrix positive definite, and a fit close to 1 is written as 1.00000.
  if (!(std::fabs(model[kRhoEps]) <= 1.0))
    return "rho_eps is " + shown(model[kRhoEps]) + "; a correlation must lie between -1 and 1";
  return {};
}

}  // namespace

std::string model_file_message(const std::string& path, const std::string& problem) {
  return "Error: model file '" + path + "' " + problem + "\r\n";
}

void write_model_file(std::FILE* stream, const double* model) {
  std::fputs(kModelTitles, stream);
  std::fprintf(stream, kModelValuesFormat, model[kSigmaEpsX], model[kSigmaEpsY], model[kRhoEps],
               model[kSigmaDelX], model[kSigmaDelY]);
}

std::string read_model_file(std::FILE* stream, FitWorkspace& ws) {
  std::string line;

  // Column titles: never examined, but bounded, so a file without line ends is not held whole.
  if (read_bounded_line(stream, line) == LineRead::too_long) {
    return "has a first line of " + std::to_string(kMaxLineLength) +
           " characters or more; it is not a model file";
  }

  // The five parameters, read at single precision on purpose (the file format's precision);
  // " %f " also swallows the white space and line ends after each number.
  int numbers_read = 0;
  for (int k = kSigmaEpsX; k <= kSigmaDelY; ++k) {
    float value = 0.0f;
    if (std::fscanf(stream, " %f ", &value) == 1) {
      ws.model[k] = static_cast<double>(value);
      ++numbers_read;
    }
  }

  // Entry 4 first, then entry 5.
  if (ws.model[kSigmaDelX] == 0.0) ws.model[kSigmaDelX] = kZeroAdditiveDeviationReplacement;
  if (ws.model[kSigmaDelY] == 0.0) ws.model[kSigmaDelY] = kZeroAdditiveDeviationReplacement;

  if (numbers_read < 5) {
    return "holds " +
           std::string(numbers_read == 0 ? "none" : "only " + std::to_string(numbers_read)) +
           " of the five parameters (sigma_eps_x sigma_eps_y rho_eps sigma_del_x sigma_del_y) "
           "after its first line";
  }
  if (std::string problem = parameter_problem(ws.model); !problem.empty()) return problem;

  // One ignored line (an objective value, for instance). A per-gene section after an overlong
  // one is not looked for.
  if (read_bounded_line(stream, line) == LineRead::too_long) return {};

  // Optional per-gene section, introduced by the exact word "gene".
  char word[100] = {};
  if (std::fscanf(stream, "%99s", word) != 1) return {};
  if (std::strcmp(word, kGeneSectionWord) != 0) return {};
  // The rest of the "gene" line: column titles.
  if (read_bounded_line(stream, line) == LineRead::too_long) return {};

  if (ws.data == nullptr) return {};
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
    if (fields != 3) return {};
  }
  return {};
}
