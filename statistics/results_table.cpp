/*
 * Prints the result rows as tab-separated text, deriving the two log2 columns on the way. Fields
 * go out strictly in the order of the header string, so a column added to one must be added to the
 * other.
 */
#include "statistics/results_table.h"

#include <cmath>

const char* const kResultsTableHeader =
    "ID\tName\tline\tn\tmu_X\tmu_Y\tAveExpr\tlogFC\tlambda\tP.Value\tadj.P.Val\tmuRATIO\t"
    "tempered\n";

namespace {

constexpr const char* kMissing = "NA";

// Writes its own leading tab, so a missing value still fills its column; the format must take
// exactly one double.
void write_number(std::FILE* output, const char* format, double value) {
  std::fputc('\t', output);
  if (std::isfinite(value)) {
    std::fprintf(output, format, value);
  } else {
    std::fputs(kMissing, output);
  }
}

}  // namespace

std::string table_name_field(const std::string& name) {
  if (name.find('"') == std::string::npos) return name;
  std::string field = "\"";
  // A name a"b comes out as "a""b".
  for (const char c : name) {
    field += c;
    if (c == '"') field += '"';
  }
  field += '"';
  return field;
}

void write_results_table(std::FILE* output, const std::vector<ResultsRow>& rows) {
  std::fputs(kResultsTableHeader, output);
  for (const ResultsRow& row : rows) {
    std::fputs(table_name_field(row.id).c_str(), output);
    std::fputc('\t', output);
    std::fputs(table_name_field(row.name).c_str(), output);
    std::fprintf(output, "\t%d\t%d", row.line, row.n);
    write_number(output, "%.2f", row.mu_x);
    write_number(output, "%.2f", row.mu_y);
    // The logarithms of a zero mean do not exist: -inf and NaN become NA.
    write_number(output, "%.4f", std::log2(std::sqrt(row.mu_x * row.mu_y)));
    // Means of 100 and 400 give log2(0.25) = -2, so the sign is negative where Y is the larger.
    write_number(output, "%.4f", std::log2(row.mu_x / row.mu_y));
    write_number(output, "%.6f", row.lambda);
    write_number(output, "%.6g", row.p_value);
    write_number(output, "%.6g", row.adj_p_value);
    write_number(output, "%.4f", row.mu_ratio);
    std::fputs(row.tempered ? "\tTRUE\n" : "\tFALSE\n", output);
  }
}
