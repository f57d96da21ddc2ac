/*
 * Splits tab-separated text into a header, rows and, for an Axon text file, its header records.
 * parse_text_table cuts the content into lines first, because an Axon file gives the position of
 * its column header as a line count. Lines are views into the content, but all that goes into the
 * table is copied, so the table can outlive the text. Rows have at least as many fields as the
 * header, which lets callers index them by column_index without a length check.
 */
#include "import/text_table.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "import/import_error.h"

namespace {

constexpr std::string_view kBlanks = " \t";

// Returns a view into the text given, so that text must outlive the result. Text made only of
// blanks gives an empty view.
std::string_view trimmed(std::string_view text, std::string_view blanks = kBlanks) {
  const std::size_t start = text.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

// Blanks are trimmed outside the quotes and again inside, so a field written as " Cy3 " with its
// quotes becomes Cy3. Only the outer pair of quotes is removed.
std::string unquoted(std::string_view field) {
  field = trimmed(field);
  // The size test keeps a lone quote from serving as both the opening and the closing one.
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    field = trimmed(field.substr(1, field.size() - 2));
  return std::string(field);
}

// Empty fields are kept so that later ones stay in their columns: a, tab, tab, b gives three
// fields. An empty line gives one empty field. A tab splits even inside quotes.
std::vector<std::string> split_fields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // Without a further tab the length is huge, and substr cuts it to the rest of the line.
    fields.push_back(unquoted(line.substr(start, tab - start)));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// The lines of `content` without their ends ("\n", "\r\n" or a lone "\r").
std::vector<std::string_view> split_lines(std::string_view content) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // A line end at the very end of the content adds no empty line after it.
  while (start < content.size()) {
    const std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(content.substr(start));
      break;
    }
    lines.push_back(content.substr(start, end - start));
    start = end + 1;
    // Takes "\r\n" as one end. Counting it as two would insert empty lines and shift the record
    // positions of an Axon file.
    if (content[end] == '\r' && start < content.size() && content[start] == '\n') ++start;
  }
  return lines;
}

bool is_blank(std::string_view line) { return trimmed(line, " \t\r\n").empty(); }

// The first whole number of an ATF line 2 field, or -1.
int whole_number(std::string_view field) {
  field = trimmed(field);
  int value = -1;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole trimmed field must be a number that is not negative: "24" gives 24, while "24a" and
  // "-3" give -1.
  return error == std::errc() && end == field.data() + field.size() && value >= 0 ? value : -1;
}

}  // namespace

// The comparison is exact and case sensitive, and the first of two equal names wins.
int TextTable::column_index(std::string_view name) const {
  for (std::size_t k = 0; k < columns.size(); ++k)
    if (columns[k] == name) return static_cast<int>(k);
  return -1;
}

// Splits at the first "=", so a value may contain more of them. A missing key and an empty value
// both give an empty string.
std::string TextTable::record(std::string_view key) const {
  for (const std::string& entry : records) {
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos && trimmed(std::string_view(entry).substr(0, equals)) == key)
      return std::string(trimmed(std::string_view(entry).substr(equals + 1)));
  }
  return {};
}

TextTable parse_text_table(const std::string& content, const std::string& label) {
  const std::vector<std::string_view> lines = split_lines(content);
  TextTable table;
  std::size_t next = 0;
  if (!lines.empty() && lines[0].starts_with("ATF")) {
    table.atf = true;
    // Line 2: the number of header records, then the number of columns.
    const std::vector<std::string> counts =
        lines.size() > 1 ? split_fields(lines[1]) : std::vector<std::string>{};
    const int record_count = counts.empty() ? -1 : whole_number(counts[0]);
    if (record_count < 0)
      throw ImportError(label +
                        ": line 2 of this Axon text file does not give the number of header "
                        "records");
    // Two leading lines, the records and the column header must be there: 3 records need at least
    // 6 lines. This also keeps the loop below in range.
    if (lines.size() < 2 + static_cast<std::size_t>(record_count) + 1)
      throw ImportError(label + ": the file ends inside its header records");
    for (int k = 0; k < record_count; ++k) table.records.push_back(unquoted(lines[2 + k]));
    // With 3 records the column header is expected at index 5.
    next = 2 + record_count;
  }
  while (next < lines.size() && is_blank(lines[next])) ++next;
  if (next >= lines.size()) throw ImportError(label + ": the file has no header line");
  table.columns = split_fields(lines[next]);
  for (++next; next < lines.size(); ++next) {
    if (is_blank(lines[next])) continue;
    std::vector<std::string> fields = split_fields(lines[next]);
    // Missing fields at the end of a row become empty strings. Longer rows keep their extra
    // fields, which no column name reaches.
    if (fields.size() < table.columns.size()) fields.resize(table.columns.size());
    table.rows.push_back(std::move(fields));
  }
  return table;
}

std::string read_whole_file(const std::string& path, const std::string& label) {
  // Binary mode leaves the line ends as they are in the file, and split_lines handles all three
  // kinds.
  std::ifstream stream(path, std::ios::binary);
  if (!stream) throw ImportError(label + ": cannot open '" + path + "'");
  std::ostringstream content;
  content << stream.rdbuf();
  if (stream.bad()) throw ImportError(label + ": cannot read '" + path + "'");
  // An empty file gives an empty string here and is rejected later by parse_text_table for having
  // no header line.
  return content.str();
}
