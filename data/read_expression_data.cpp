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

#include "data/intensity_token.h"
#include "data/line_kind.h"
#include "data/read_text_line.h"
#include "run/status_reporter.h"

namespace {

constexpr const char* kPlaceHolderMessageFormat =
    "Error, unexpected '-' place holder. Gene (%s,%s), column %d\n";
constexpr std::string_view kPlaceHolder = "-";
constexpr std::string_view kColumnSeparator = "|";
constexpr std::string_view kReplicateCountName = "N";
// The header splits at any white space, data lines only at blanks and tabs; a header that holds
// a tab makes the file tab-separated, where only a tab separates and an empty field is a field.
constexpr std::string_view kHeaderSeparators = " \t\r\n\v\f";
constexpr std::string_view kDataSeparators = " \t";
constexpr char kTab = '\t';
// Trimmed from both ends of a tab-separated field, so "X0 " still names X0.
constexpr std::string_view kFieldPadding = " \r\n\v\f";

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

// "data file 'x.txt'", or "the data file" for a stream without a name.
std::string file_label(const std::string& file_name) {
  return file_name.empty() ? std::string("the data file") : "data file '" + file_name + "'";
}

std::string too_long_message(const std::string& where, int line_number) {
  return "Error: " + where + ", line " + std::to_string(line_number) + ": " +
         std::to_string(kMaxLineLength) + " characters or more without a line end\r\n";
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

// Splits at every tab: n tabs give n + 1 fields, each without its padding.
void split_fields(std::string_view text, std::vector<std::string_view>& fields) {
  fields.clear();
  for (;;) {
    const std::size_t tab = text.find(kTab);
    std::string_view field = text.substr(0, tab);
    const std::size_t first = field.find_first_not_of(kFieldPadding);
    field = first == std::string_view::npos
                ? std::string_view()
                : field.substr(first, field.find_last_not_of(kFieldPadding) - first + 1);
    fields.push_back(field);
    if (tab == std::string_view::npos) return;
    text.remove_prefix(tab + 1);
  }
}

// Where each column of the data lines lies, as the header declares it.
struct HeaderLayout {
  bool tab_separated = false;
  int n_column = -1;          // -1: no "N" column
  std::vector<int> x_column;  // one per pair; its size is the pair count
  std::vector<int> y_column;
  std::vector<int> f_column;       // empty when the file has no flags
  std::vector<std::string> names;  // the header's fields, to name a column in messages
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

// The header, read first of four passes over the file. Reports the first failing check and
// returns false, having changed nothing.
bool read_header(StatusReporter& reporter, std::FILE* stream, const std::string& where,
                 HeaderLayout& layout) {
  std::rewind(stream);
  std::string line;
  if (read_bounded_line(stream, line) == LineRead::too_long) {
    reporter.report_failure(too_long_message(where, 1));
    return false;
  }
  std::vector<std::string_view> texts;
  const std::string_view header_text = without_line_end(line);
  layout.tab_separated = header_text.find(kTab) != std::string_view::npos;
  if (layout.tab_separated) {
    split_fields(header_text, texts);
  } else {
    split_tokens(line, kHeaderSeparators, texts);
  }
  layout.names.assign(texts.begin(), texts.end());
  std::vector<HeaderToken> header;
  int position = 0;
  for (std::string_view text : texts) {
    header.push_back({text, text == kColumnSeparator ? -1 : position});
    if (text != kColumnSeparator) ++position;
  }

  // "N" counts only when some token follows it; a header ending in "N" has no N column.
  for (std::size_t k = 0; k < header.size(); ++k) {
    if (header[k].position >= 0 && header[k].text == kReplicateCountName) {
      if (k + 1 < header.size()) layout.n_column = header[k].position;
      break;
    }
  }

  // X, Y, then F, in this order, so that only the first failing check is reported.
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
    reporter.report_failure(
        x_y_count_message(pair_count, static_cast<int>(layout.y_column.size())));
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

// The second pass: the header and the comment and blank lines directly after it. The line directly
// after the header may be the dye line; a malformed one is reported, since the methods that read it
// would otherwise pair dyes with the wrong columns.
bool count_leading_lines(StatusReporter& reporter, std::FILE* stream, int pair_count,
                         ExpressionData& result) {
  std::rewind(stream);
  std::string line;
  read_bounded_line(stream, line);
  int leading_line_count = 1;
  // A line cut short here is reported by the count that follows.
  while (read_bounded_line(stream, line) == LineRead::line &&
         classify_line(line) != LineKind::data) {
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

// The third pass counts the data lines; false, with the failure reported, at a line too long to
// be read.
bool count_data_lines(StatusReporter& reporter, std::FILE* stream, const std::string& where,
                      int& data_line_count) {
  std::rewind(stream);
  std::string line;
  read_bounded_line(stream, line);
  data_line_count = 0;
  int line_number = 1;
  for (;;) {
    const LineRead read = read_bounded_line(stream, line);
    if (read == LineRead::end_of_file) return true;
    ++line_number;
    if (read == LineRead::too_long) {
      reporter.report_failure(too_long_message(where, line_number));
      return false;
    }
    if (classify_line(line) == LineKind::data) ++data_line_count;
  }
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

// The last pass: one gene for each data line that yields at least one pair. Returns false, with the
// failure reported, at the first field that cannot be read as an intensity.
class GeneReader {
 public:
  GeneReader(StatusReporter& reporter, const HeaderLayout& layout, const std::string& where,
             std::FILE* diagnostics)
      : reporter_(reporter), layout_(layout), where_(where), diagnostics_(diagnostics) {}

  bool read(std::FILE* stream, ExpressionData& result);
  int missing_count() const { return missing_count_; }

 private:
  bool read_line(std::string_view text, int data_line, ExpressionData& result);
  // The field at `column`, or "-" beyond the end of a short line.
  std::string_view field_at(int column) const {
    return static_cast<std::size_t>(column) < fields_.size() ? fields_[column] : kPlaceHolder;
  }
  // Reads the value at `column` into `value`; false when the field is not an intensity.
  bool value_at(int column, IntensityReading& reading);

  StatusReporter& reporter_;
  const HeaderLayout& layout_;
  const std::string& where_;
  std::FILE* diagnostics_;
  std::vector<std::string_view> fields_;
  std::vector<float> x_kept_;
  std::vector<float> y_kept_;
  int line_number_ = 0;
  int missing_count_ = 0;
};

bool GeneReader::value_at(int column, IntensityReading& reading) {
  reading = read_intensity(field_at(column));
  if (reading.kind == IntensityReading::Kind::missing) ++missing_count_;
  if (reading.kind != IntensityReading::Kind::bad) return true;
  const std::string column_name =
      static_cast<std::size_t>(column) < layout_.names.size() ? layout_.names[column] : "";
  reporter_.report_failure("Error: " + where_ + ", line " + std::to_string(line_number_) +
                           ", column " + std::to_string(column + 1) + " (" + column_name +
                           "): " + reading.problem + "\r\n");
  return false;
}

bool GeneReader::read_line(std::string_view text, int data_line, ExpressionData& result) {
  if (layout_.tab_separated) {
    split_fields(text, fields_);
  } else {
    split_tokens(text, kDataSeparators, fields_);
  }
  const std::string name_1(fields_.size() > 0 ? fields_[0] : std::string_view());
  const std::string name_2(fields_.size() > 1 ? fields_[1] : std::string_view());
  const int pair_count = static_cast<int>(layout_.x_column.size());

  x_kept_.clear();
  y_kept_.clear();
  IntensityReading x;
  IntensityReading y;
  if (layout_.n_column >= 0) {
    // The line says how many pairs it holds; more than the header declares means all of them.
    int used_pairs = replicate_count_value(field_at(layout_.n_column));
    if (used_pairs > pair_count) used_pairs = pair_count;
    // A missing value here is unexpected: it is noted and read as 0, and the pair stays.
    auto keep = [&](int column, const IntensityReading& reading, std::vector<float>& kept) {
      if (reading.kind == IntensityReading::Kind::value) {
        kept.push_back(reading.value);
        return;
      }
      kept.push_back(0.0f);
      if (diagnostics_ != nullptr) {
        std::fprintf(diagnostics_, kPlaceHolderMessageFormat, name_1.c_str(), name_2.c_str(),
                     column);
      }
    };
    for (int pair = 0; pair < used_pairs; ++pair) {
      if (!value_at(layout_.x_column[pair], x) || !value_at(layout_.y_column[pair], y))
        return false;
      keep(layout_.x_column[pair], x, x_kept_);
      keep(layout_.y_column[pair], y, y_kept_);
    }
  } else {
    // Excluded pairs close up: the kept ones are packed in their order in the line. A flagged
    // pair is not read at all, so whatever its fields hold cannot fail the file.
    for (int pair = 0; pair < pair_count; ++pair) {
      if (!layout_.f_column.empty() && excluded_by_flag(field_at(layout_.f_column[pair]))) {
        continue;
      }
      if (!value_at(layout_.x_column[pair], x) || !value_at(layout_.y_column[pair], y))
        return false;
      if (x.kind != IntensityReading::Kind::value || y.kind != IntensityReading::Kind::value)
        continue;
      x_kept_.push_back(x.value);
      y_kept_.push_back(y.value);
    }
  }

  if (!x_kept_.empty()) {
    result.gene_of_data_line[data_line] = result.gene_count;
    result.data_line_of_gene.push_back(data_line);
    result.replicate_count.push_back(static_cast<int>(x_kept_.size()));
    result.replicate_offset.push_back(result.x_flat.size());
    result.x_flat.insert(result.x_flat.end(), x_kept_.begin(), x_kept_.end());
    result.y_flat.insert(result.y_flat.end(), y_kept_.begin(), y_kept_.end());
    result.name_1.push_back(name_1);
    result.name_2.push_back(name_2);
    ++result.gene_count;
  }
  return true;
}

bool GeneReader::read(std::FILE* stream, ExpressionData& result) {
  std::rewind(stream);
  std::string line;
  for (int skipped = 0; skipped < result.leading_line_count; ++skipped) {
    read_bounded_line(stream, line);
  }
  line_number_ = result.leading_line_count;
  int data_line = 0;
  // Bounded by the count of the third pass, so gene_of_data_line holds every index even if the
  // stream grew between the passes.
  while (data_line < result.data_line_count &&
         read_bounded_line(stream, line) != LineRead::end_of_file) {
    ++line_number_;
    if (classify_line(line) != LineKind::data) continue;
    if (!read_line(without_line_end(line), data_line, result)) return false;
    ++data_line;
  }
  return true;
}

}  // namespace

std::string missing_values_note(int count) {
  return "Note: " + std::to_string(count) +
         " intensities written as NA, NaN, #N/A or an empty field were read as missing, like "
         "'-'\r\n";
}

void read_expression_data(StatusReporter& reporter, std::FILE* stream, ExpressionData& data,
                          std::FILE* diagnostics, const std::string& file_name) {
  const std::string where = file_label(file_name);
  HeaderLayout layout;
  if (!read_header(reporter, stream, where, layout)) return;

  // Built aside and moved in at the end, so a failed read leaves the set in use as it was.
  ExpressionData result;
  if (!count_leading_lines(reporter, stream, static_cast<int>(layout.x_column.size()), result)) {
    return;
  }
  if (!count_data_lines(reporter, stream, where, result.data_line_count)) return;
  result.gene_of_data_line.assign(result.data_line_count, -1);
  GeneReader genes(reporter, layout, where, diagnostics);
  if (!genes.read(stream, result)) return;

  data = std::move(result);
  if (genes.missing_count() > 0)
    reporter.append_verbose(missing_values_note(genes.missing_count()));
  const std::string found = found_genes_message(data.gene_count);
  reporter.set_status(found);
  reporter.append_verbose(found);
}
