#include "significance/significance_output.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "data/line_kind.h"
#include "data/read_text_line.h"
#include "numeric/numeric_fatal.h"

namespace {

constexpr const char* kColumnTitles = "      mu_X       mu_Y       lambda   muRATIO  T\n";
constexpr const char* kMeansFormat = "%10.2f %10.2f ";
constexpr const char* kLambdaFormat = "%12.6f";
constexpr const char* kRatioFormat = "%10.4f  %c\n";
constexpr const char* kNoGeneSuffix = " - \n";
constexpr const char* kTemperedCountFormat =
    "For display in output file, %d log ratios were tempered\n\n";
constexpr const char* kNoConditionsMessage = "Error: No conditions were met";

constexpr char kTemperedFlag = 'T';
constexpr char kPlainFlag = '-';

// log10 of a single-precision value, evaluated in double and rounded back to single precision,
// as the C runtime's log10 does for a float argument; kept so the digits stay reproducible.
float log10_single(float value) {
  return static_cast<float>(std::log10(static_cast<double>(value)));
}

void write_text(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

// The additive noise level of a gene's mean from n replicates, in single precision.
float noise_level(float sigma_del_x, float sigma_del_y, int replicates) {
  float sx = sigma_del_x;
  float sy = sigma_del_y;
  if (replicates >= 2) {
    const float root = std::sqrt(static_cast<float>(replicates - 1));
    sx = sigma_del_x / root;
    sy = sigma_del_y / root;
  }
  return std::sqrt((sx * sx + sy * sy) / 2.0f);
}

// The gene of data line d, or -1 when the line yielded none or lies outside what the arrays
// hold (a data set that does not match the file must not lead to reads out of bounds).
int gene_of_line(std::size_t d, const ExpressionData& data, const FitWorkspace& ws,
                 const std::vector<double>& lambda_values) {
  if (d >= data.gene_of_data_line.size()) return -1;
  const int g = data.gene_of_data_line[d];
  if (g < 0) return -1;
  const auto gene = static_cast<std::size_t>(g);
  if (gene >= data.replicate_count.size() || gene >= ws.mu_x.size() || gene >= ws.mu_y.size() ||
      gene >= lambda_values.size()) {
    return -1;
  }
  return g;
}

}  // namespace

TemperedRatio tempered_log_ratio(float x, float y, float sx, float sy) {
  // Shift: the double constant 1e-10 rounded once into the single-precision mean.
  const float x_shifted = static_cast<float>(x + 1e-10);
  const float y_shifted = static_cast<float>(y + 1e-10);

  // Floor from unequal noise levels (zero when the writer passes the same level twice).
  float floor_ratio = 0.0f;
  if (sx > 0.0f && sy > 0.0f) floor_ratio = std::fabs(log10_single(sx / sy));

  const float ratio = log10_single(x_shifted / y_shifted);

  // Magnitude with each mean raised to its noise level.
  const float x_raised = x_shifted < sx ? sx : x_shifted;
  const float y_raised = y_shifted < sy ? sy : y_shifted;
  float cap = std::fabs(log10_single(x_raised / y_raised));
  if (cap < floor_ratio) cap = floor_ratio;

  if (x_shifted >= y_shifted) {
    if (ratio > cap) return {cap, kTemperedFlag};
    return {ratio, kPlainFlag};
  }
  if (x_shifted < y_shifted) {
    if (ratio < -cap) return {-cap, kTemperedFlag};
    return {ratio, kPlainFlag};
  }
  // Only unordered means (a NaN) get here.
  throw NumericFatal::single_line(kNoConditionsMessage);
}

int write_significance_output(std::FILE* input, std::FILE* output, const ExpressionData& data,
                              const FitWorkspace& ws, const std::vector<double>& lambda_values,
                              std::FILE* diagnostics, std::vector<GeneShown>* shown) {
  int tempered_count = 0;
  if (shown != nullptr) shown->assign(data.replicate_count.size(), GeneShown{});
  int file_line = 1;  // the header
  std::string line;
  std::rewind(input);

  // Header: its text, then the result column titles.
  read_text_line(input, line);
  write_text(output, without_line_end(line));
  std::fputs(kColumnTitles, output);

  // The other leading lines: "\r\n" becomes "\n"; a lone "\r" or "\n" stays as it is.
  for (int k = 1; k < data.leading_line_count; ++k) {
    if (!read_text_line(input, line)) break;
    ++file_line;
    std::string_view text = line;
    if (text.ends_with("\r\n")) {
      text.remove_suffix(2);
      write_text(output, text);
      std::fputc('\n', output);
    } else {
      write_text(output, text);
    }
  }

  // Additive deviations taken in single precision on purpose: the noise level is single.
  const auto sigma_del_x = static_cast<float>(ws.model[kSigmaDelX]);
  const auto sigma_del_y = static_cast<float>(ws.model[kSigmaDelY]);

  std::size_t data_line = 0;
  while (read_text_line(input, line)) {
    ++file_line;
    if (classify_line(line) != LineKind::data) {
      write_text(output, line);
      continue;
    }
    const int g = gene_of_line(data_line, data, ws, lambda_values);
    ++data_line;
    write_text(output, without_line_end(line));
    if (g < 0) {
      std::fputs(kNoGeneSuffix, output);
      continue;
    }
    const float mean_x = ws.mu_x[g];
    const float mean_y = ws.mu_y[g];
    std::fprintf(output, kMeansFormat, mean_x, mean_y);
    std::fprintf(output, kLambdaFormat, lambda_values[g]);
    const float s = noise_level(sigma_del_x, sigma_del_y, data.replicate_count[g]);
    const TemperedRatio ratio = tempered_log_ratio(mean_x, mean_y, s, s);
    if (ratio.flag == kTemperedFlag) ++tempered_count;
    if (shown != nullptr) (*shown)[g] = GeneShown{file_line, ratio};
    std::fprintf(output, kRatioFormat, ratio.value, ratio.flag);
  }

  if (diagnostics != nullptr) std::fprintf(diagnostics, kTemperedCountFormat, tempered_count);
  return tempered_count;
}
