/*
 * Turns tab-separated text into gene records in one pass. Each line is split into unquoted fields,
 * the header's fields become column positions, and those positions pick the values out of each
 * row. Rows gather in a local result that replaces the caller's only at the end, so a failure on a
 * late line costs the caller nothing. The stream must stand at the header, since the first line
 * read is taken for it.
 */
#include "results/read_results_table.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "data/line_kind.h"
#include "data/read_text_line.h"
#include "results/results_columns.h"

namespace {

// Splits at tabs; a field that starts with a double quote runs to its closing quote, a doubled
// quote inside standing for one. Returns false for a quote that is never closed.
bool split_fields(std::string_view text, std::vector<std::string>& fields) {
  fields.clear();
  std::size_t at = 0;
  for (;;) {
    std::string field;
    if (at < text.size() && text[at] == '"') {
      ++at;
      for (;;) {
        if (at >= text.size()) return false;
        if (text[at] == '"') {
          // Two quotes in a row are one literal quote and do not end the field: "x""y" yields x"y.
          if (at + 1 < text.size() && text[at + 1] == '"') {
            field += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        field += text[at++];
      }
      // Text between the closing quote and the next tab still belongs to the field: "ab"c yields
      // abc.
      const std::size_t tab = text.find('\t', at);
      field += text.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at);
      at = tab;
    } else {
      const std::size_t tab = text.find('\t', at);
      field = std::string(
          text.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
      at = tab;
    }
    fields.push_back(std::move(field));
    // Without a further tab the last field has been taken. A trailing tab leads to one more, empty
    // field, so a line of one letter and a tab gives two fields.
    if (at == std::string_view::npos) return true;
    ++at;
  }
}

// A number in the C locale's form taking the whole text; NA and the empty text are missing.
bool parse_value(const std::string& text, double& value) {
  if (text == kMissingValueText || text.empty()) {
    value = GeneResult::kMissing;
    return true;
  }
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes a minus sign but no plus, so the plus is skipped here.
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  // Both tests are needed: "12x" converts to 12 without an error but stops before the x.
  return error == std::errc() && end == last;
}

// Zero-based positions of the columns in a row; -1 marks a column that the header lacks.
struct ColumnPlaces {
  int id = -1, name = -1, line = -1, pairs = -1, mu_x = -1, mu_y = -1, ave_expr = -1, log_fc = -1,
      lambda = -1, p_value = -1, adj_p_value = -1, mu_ratio = -1, tempered = -1;
};

ColumnPlaces find_columns(const std::vector<std::string>& header) {
  ColumnPlaces places;
  const std::pair<const char*, int*> wanted[] = {{kColumnId, &places.id},
                                                 {kColumnName, &places.name},
                                                 {kColumnLine, &places.line},
                                                 {kColumnPairs, &places.pairs},
                                                 {kColumnMuX, &places.mu_x},
                                                 {kColumnMuY, &places.mu_y},
                                                 {kColumnAveExpr, &places.ave_expr},
                                                 {kColumnLogFc, &places.log_fc},
                                                 {kColumnLambda, &places.lambda},
                                                 {kColumnPValue, &places.p_value},
                                                 {kColumnAdjPValue, &places.adj_p_value},
                                                 {kColumnMuRatio, &places.mu_ratio},
                                                 {kColumnTempered, &places.tempered}};
  // The first column of a name wins: with lambda at positions 4 and 9, the place stays 4.
  for (int k = 0; k < static_cast<int>(header.size()); ++k)
    for (const auto& [column_name, place] : wanted)
      if (header[k] == column_name && *place < 0) *place = k;
  return places;
}

std::string on_line(int line_number, const std::string& problem) {
  return "line " + std::to_string(line_number) + ": " + problem;
}

}  // namespace

// Stricter than read_results_table, which finds ID and Name at any position: here they must be the
// first two columns.
bool is_results_table_header(const std::string& first_line) {
  std::vector<std::string> header;
  if (!split_fields(without_line_end(first_line), header)) return false;
  const ColumnPlaces places = find_columns(header);
  return places.id == 0 && places.name == 1 && places.mu_x >= 0 && places.mu_y >= 0 &&
         places.lambda >= 0;
}

std::string read_results_table(std::FILE* stream, GeneResults& results) {
  std::string line;
  std::vector<std::string> fields;
  if (!read_text_line(stream, line)) return "the file is empty";
  if (!split_fields(without_line_end(line), fields)) return on_line(1, "a quote is not closed");
  const std::size_t column_count = fields.size();
  const ColumnPlaces places = find_columns(fields);
  for (const auto& [column_name, place] :
       {std::pair{kColumnId, places.id}, std::pair{kColumnName, places.name},
        std::pair{kColumnMuX, places.mu_x}, std::pair{kColumnMuY, places.mu_y},
        std::pair{kColumnLambda, places.lambda}})
    if (place < 0) return on_line(1, std::string("no column ") + column_name + " in the header");

  GeneResults read;
  read.has_p_value = places.p_value >= 0;
  read.has_adj_p_value = places.adj_p_value >= 0;
  int line_number = 1;
  while (read_text_line(stream, line)) {
    // Blank lines are counted too, so that messages and default line numbers match the file.
    ++line_number;
    const std::string_view text = without_line_end(line);
    if (text.empty()) continue;  // a final blank line is no gene
    if (!split_fields(text, fields)) return on_line(line_number, "a quote is not closed");
    // Besides reporting ragged rows, this keeps the positions in `places` within `fields` for the
    // lookups below.
    if (fields.size() != column_count)
      return on_line(line_number, std::to_string(fields.size()) + " fields where the header has " +
                                      std::to_string(column_count));
    GeneResult gene;
    gene.id = fields[places.id];
    gene.name = fields[places.name];
    gene.line = line_number;
    std::string problem;
    // An absent column leaves the target at its missing default. Once a problem is set the later
    // calls do nothing, so the message names the first bad column in call order.
    auto number = [&](int place, const char* column_name, double& target) {
      if (place < 0 || !problem.empty()) return;
      if (!parse_value(fields[place], target))
        problem = std::string(column_name) + " is '" + fields[place] + "', not a number";
    };
    // Read as doubles first, so that NA is accepted and the range tests below can turn away values
    // that do not fit an int.
    double line_value = GeneResult::kMissing, pairs_value = GeneResult::kMissing;
    number(places.line, kColumnLine, line_value);
    number(places.pairs, kColumnPairs, pairs_value);
    number(places.mu_x, kColumnMuX, gene.mu_x);
    number(places.mu_y, kColumnMuY, gene.mu_y);
    number(places.ave_expr, kColumnAveExpr, gene.ave_expr);
    number(places.log_fc, kColumnLogFc, gene.log_fc);
    number(places.lambda, kColumnLambda, gene.lambda);
    number(places.p_value, kColumnPValue, gene.p_value);
    number(places.adj_p_value, kColumnAdjPValue, gene.adj_p_value);
    number(places.mu_ratio, kColumnMuRatio, gene.mu_ratio);
    if (!problem.empty()) return on_line(line_number, problem);
    // The data file's line numbers, when the table gives them, are what a user looks up.
    if (line_value >= 1 && line_value <= 2147483647.0) gene.line = static_cast<int>(line_value);
    // NaN fails both comparisons, so NA leaves the count at -1.
    if (pairs_value >= 0 && pairs_value <= 2147483647.0) gene.pairs = static_cast<int>(pairs_value);
    // Derived only when the column is absent; an NA under an existing logFC column stays missing.
    if (places.log_fc < 0) gene.log_fc = log_fold_change(gene.mu_x, gene.mu_y);
    if (places.ave_expr < 0) gene.ave_expr = average_expression(gene.mu_x, gene.mu_y);
    if (places.tempered >= 0) {
      // Unlike an empty number, an empty flag is an error; NA leaves tempered false.
      const std::string& flag = fields[places.tempered];
      if (flag == kTrueText) {
        gene.tempered = true;
      } else if (flag != kFalseText && flag != kMissingValueText) {
        return on_line(line_number, "tempered is '" + flag + "', not TRUE or FALSE");
      }
    }
    read.genes.push_back(std::move(gene));
  }
  results = std::move(read);
  return {};
}
