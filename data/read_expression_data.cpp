#include "data/read_expression_data.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "data/line_kind.h"
#include "data/read_text_line.h"
#include "run/status_reporter.h"

namespace {

constexpr const char* kPlaceHolderMessageFormat =
    "Error, unexpected '-' place holder. Gene (%s,%s), column %d\n";
constexpr std::string_view kPlaceHolder = "-";
constexpr std::string_view kColumnSeparator = "|";
constexpr std::string_view kReplicateCountName = "N";
// X0..X99: a family ends after its hundredth member even if the header names more.
constexpr int kMaxPairCount = 100;
// The header splits at any white space, data lines only at blanks and tabs.
constexpr std::string_view kHeaderSeparators = " \t\r\n\v\f";
constexpr std::string_view kDataSeparators = " \t";

std::string x_y_count_message(int x_count, int y_count) {
  return "Numbers of X columns(" + std::to_string(x_count) + ") and Y columns (" +
         std::to_string(y_count) + ") don't agree\r\n";
}

std::string f_count_message(int pair_count, int f_count) {
  return "Error: Numbers of data pairs (" + std::to_string(pair_count) + ") and F columns (" +
         std::to_string(f_count) + ") don't agree\r\n";
}

std::string found_genes_message(int gene_count) {
  return "Found " + std::to_string(gene_count) + " genes\r\n";
}

// Splits at runs of separators; leading and trailing separators give no empty tokens.
void split_tokens(std::string_view text, std::string_view separators,
                  std::vector<std::string_view>& tokens) {
  tokens.clear();
  std::size_t start = text.find_first_not_of(separators);
  while (start != std::string_view::npos) {
    std::size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    tokens.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(separators, end);
  }
}

// Where each column of the data lines lies, as the header declares it.
struct HeaderLayout {
  int n_column = -1;            // -1: no "N" column
  std::vector<int> x_column;    // one per pair; its size is the pair count
  std::vector<int> y_column;
  std::vector<int> f_column;    // empty when the file has no flags
};

// The header's tokens with their column positions; a "|" token has no position (-1), since it
// is a visual separator with no column in the data lines.
struct HeaderToken {
  std::string_view text;
  int position;
};

// The leftmost position of `name`, or -1.
int find_column(const std::vector<HeaderToken>& header, std::string_view name) {
  for (const HeaderToken& token : header) {
    if (token.position >= 0 && token.text == name) return token.position;
  }
  return -1;
}

// The positions of <letter>0, <letter>1, ... up to the first member the header lacks.
std::vector<int> find_family(const std::vector<HeaderToken>& header, char letter) {
  std::vector<int> columns;
  for (int pair = 0; pair < kMaxPairCount; ++pair) {
    const int column = find_column(header, letter + std::to_string(pair));
    if (column < 0) break;
    columns.push_back(column);
  }
  return columns;
}

// Pass 1. Reports the first failing check and returns false, having changed nothing.
bool read_header(StatusReporter& reporter, std::FILE* stream, HeaderLayout& layout) {
  std::rewind(stream);
  std::string line;
  read_text_line(stream, line);
  std::vector<std::string_view> texts;
  split_tokens(line, kHeaderSeparators, texts);
  std::vector<HeaderToken> header;
  int position = 0;
  for (std::string_view text : texts) {
    header.push_back({text, text == kColumnSeparator ? -1 : position});
    if (text != kColumnSeparator) ++position;
  }

  // Step 1: "N" counts only when some token follows it; a header ending in "N" has no N column.
  for (std::size_t k = 0; k < header.size(); ++k) {
    if (header[k].position >= 0 && header[k].text == kReplicateCountName) {
      if (k + 1 < header.size()) layout.n_column = header[k].position;
      break;
    }
  }

  // Steps 2 to 5, in this order, so that only the first failing check is reported.
  layout.x_column = find_family(header, 'X');
  if (layout.x_column.empty()) {
    reporter.report_failure(kNoX0ColumnMessage);
    return false;
  }
  layout.y_column = find_family(header, 'Y');
  if (layout.y_column.empty()) {
    reporter.report_failure(kNoY0ColumnMessage);
    return false;
  }
  const int pair_count = static_cast<int>(layout.x_column.size());
  if (layout.y_column.size() != layout.x_column.size()) {
    reporter.report_failure(x_y_count_message(pair_count, static_cast<int>(layout.y_column.size())));
    return false;
  }
  layout.f_column = find_family(header, 'F');
  if (!layout.f_column.empty() && layout.f_column.size() != layout.x_column.size()) {
    reporter.report_failure(f_count_message(pair_count, static_cast<int>(layout.f_column.size())));
    return false;
  }
  return true;
}

std::string dye_count_message(int pair_count, std::size_t dye_count) {
  return "Error: the #dye-of-X: line names " + std::to_string(dye_count) + " dyes for " +
         std::to_string(pair_count) + " data pairs\r\n";
}

// Pass 2: the header and the comment and blank lines directly after it. The line directly after
// the header may be the dye line; a malformed one is reported, since the methods that read it
// would otherwise pair dyes with the wrong columns.
bool count_leading_lines(StatusReporter& reporter, std::FILE* stream, int pair_count,
                         ExpressionData& result) {
  std::rewind(stream);
  std::string line;
  read_text_line(stream, line);
  int leading_line_count = 1;
  while (read_text_line(stream, line) && classify_line(line) != LineKind::data) {
    if (leading_line_count == 1 && is_dye_line(line)) {
      std::string error;
      auto dyes = parse_dye_line(without_line_end(line), error);
      if (!dyes) {
        reporter.report_failure("Error: " + error + "\r\n");
        return false;
      }
      if (static_cast<int>(dyes->size()) != pair_count) {
        reporter.report_failure(dye_count_message(pair_count, dyes->size()));
        return false;
      }
      result.dye_of_x = std::move(*dyes);
    }
    ++leading_line_count;
  }
  result.leading_line_count = leading_line_count;
  return true;
}

// Pass 3.
int count_data_lines(std::FILE* stream) {
  std::rewind(stream);
  std::string line;
  read_text_line(stream, line);
  int data_line_count = 0;
  while (read_text_line(stream, line)) {
    if (classify_line(line) == LineKind::data) ++data_line_count;
  }
  return data_line_count;
}

// The standard text-to-double conversion, narrowed to single precision. A value beyond the float
// range becomes what IEEE rounding gives (the largest float or infinity), spelled out because a
// plain conversion of such a value is undefined in C++.
float intensity_value(std::string_view token) {
  // A copy ends the text at the token: strtod on the line itself could run on into the next
  // token after a leading "\v" or "\f", which it skips as white space.
  const std::string text(token);
  const double value = std::strtod(text.c_str(), nullptr);
  // Halfway between FLT_MAX and 2^128: from here on IEEE rounding gives infinity.
  constexpr double kRoundsToFloatInfinity = 0x1.ffffffp127;
  if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
    const float magnitude = std::fabs(value) >= kRoundsToFloatInfinity
                                ? std::numeric_limits<float>::infinity()
                                : FLT_MAX;
    return std::signbit(value) ? -magnitude : magnitude;
  }
  return static_cast<float>(value);
}

// The standard text-to-integer conversion (leading digits, 0 when there are none), with values
// outside the int range clamped where atoi would be undefined.
int replicate_count_value(std::string_view token) {
  const std::string text(token);
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool excluded_by_flag(std::string_view flag) { return flag.find('X') != std::string_view::npos; }

// Pass 4: one gene for each data line that yields at least one pair.
void read_genes(std::FILE* stream, const HeaderLayout& layout, int leading_line_count,
                std::FILE* diagnostics, ExpressionData& result) {
  std::rewind(stream);
  std::string line;
  for (int skipped = 0; skipped < leading_line_count; ++skipped) read_text_line(stream, line);

  const int pair_count = static_cast<int>(layout.x_column.size());
  std::vector<std::string_view> tokens;
  std::vector<float> x_kept;
  std::vector<float> y_kept;
  int data_line = 0;
  // Bounded by the count of pass 3, so gene_of_data_line holds every index even if the file
  // grew between the passes.
  while (data_line < result.data_line_count && read_text_line(stream, line)) {
    if (classify_line(line) != LineKind::data) continue;
    split_tokens(without_line_end(line), kDataSeparators, tokens);
    // A line shorter than the header reads its missing columns as place holders.
    auto token_at = [&tokens](int column) {
      return static_cast<std::size_t>(column) < tokens.size() ? tokens[column] : kPlaceHolder;
    };
    const std::string name_1(tokens.size() > 0 ? tokens[0] : std::string_view());
    const std::string name_2(tokens.size() > 1 ? tokens[1] : std::string_view());

    x_kept.clear();
    y_kept.clear();
    if (layout.n_column >= 0) {
      // The line says how many pairs it holds; more than the header declares means all of them.
      int used_pairs = replicate_count_value(token_at(layout.n_column));
      if (used_pairs > pair_count) used_pairs = pair_count;
      // A place holder here is unexpected: it is noted and read as 0, and the pair stays.
      auto read_value = [&](int column, std::vector<float>& kept) {
        const std::string_view token = token_at(column);
        if (token != kPlaceHolder) {
          kept.push_back(intensity_value(token));
          return;
        }
        kept.push_back(0.0f);
        if (diagnostics != nullptr) {
          std::fprintf(diagnostics, kPlaceHolderMessageFormat, name_1.c_str(), name_2.c_str(),
                       column);
        }
      };
      for (int pair = 0; pair < used_pairs; ++pair) {
        read_value(layout.x_column[pair], x_kept);
        read_value(layout.y_column[pair], y_kept);
      }
    } else {
      // Excluded pairs close up: the kept ones are packed in their order in the line.
      for (int pair = 0; pair < pair_count; ++pair) {
        if (!layout.f_column.empty() && excluded_by_flag(token_at(layout.f_column[pair]))) {
          continue;
        }
        const std::string_view x_token = token_at(layout.x_column[pair]);
        const std::string_view y_token = token_at(layout.y_column[pair]);
        if (x_token == kPlaceHolder || y_token == kPlaceHolder) continue;
        x_kept.push_back(intensity_value(x_token));
        y_kept.push_back(intensity_value(y_token));
      }
    }

    if (!x_kept.empty()) {
      result.gene_of_data_line[data_line] = result.gene_count;
      result.data_line_of_gene.push_back(data_line);
      result.replicate_count.push_back(static_cast<int>(x_kept.size()));
      result.replicate_offset.push_back(result.x_flat.size());
      result.x_flat.insert(result.x_flat.end(), x_kept.begin(), x_kept.end());
      result.y_flat.insert(result.y_flat.end(), y_kept.begin(), y_kept.end());
      result.name_1.push_back(name_1);
      result.name_2.push_back(name_2);
      ++result.gene_count;
    }
    ++data_line;
  }
}

}  // namespace

void read_expression_data(StatusReporter& reporter, std::FILE* stream, ExpressionData& data,
                          std::FILE* diagnostics) {
  HeaderLayout layout;
  if (!read_header(reporter, stream, layout)) return;

  // Built aside and moved in at the end, so a set in use is never seen half replaced.
  ExpressionData result;
  if (!count_leading_lines(reporter, stream, static_cast<int>(layout.x_column.size()), result)) {
    return;
  }
  result.data_line_count = count_data_lines(stream);
  result.gene_of_data_line.assign(result.data_line_count, -1);
  read_genes(stream, layout, result.leading_line_count, diagnostics, result);

  data = std::move(result);
  const std::string found = found_genes_message(data.gene_count);
  reporter.set_status(found);
  reporter.append_verbose(found);
}
