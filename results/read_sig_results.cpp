/*
 * Reads gene lines split at blanks and tabs, whose results stand at the end, behind the repeated
 * data. The first two tokens name the gene, and the last five are found by counting back from the
 * end. Records gather locally and replace the caller's only after the last line has passed.
 */
#include "results/read_sig_results.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "data/line_kind.h"
#include "data/read_text_line.h"

namespace {

// The column titles that the writer appends to the header, without their leading blanks.
constexpr std::string_view kResultTitles = "mu_X       mu_Y       lambda   muRATIO  T";
// What the writer appends to a line that gave no gene.
constexpr std::string_view kNoGeneEnding = " - ";
constexpr std::string_view kSeparators = " \t";
// ID, Name, then the five result fields.
constexpr std::size_t kFewestTokens = 7;

// The tokens are views into `text`, so they hold only while the caller's line is unchanged. A run
// of separators counts as one, so no token is empty.
void split_tokens(std::string_view text, std::vector<std::string_view>& tokens) {
  tokens.clear();
  std::size_t start = text.find_first_not_of(kSeparators);
  while (start != std::string_view::npos) {
    std::size_t end = text.find_first_of(kSeparators, start);
    if (end == std::string_view::npos) end = text.size();
    tokens.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(kSeparators, end);
  }
}

bool parse_value(std::string_view text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last;
}

std::string on_line(int line_number, const std::string& problem) {
  return "line " + std::to_string(line_number) + ": " + problem;
}

}  // namespace

// The blanks between the titles are compared as well, so the spacing must match exactly.
bool is_sig_header(const std::string& first_line) {
  return without_line_end(first_line).ends_with(kResultTitles);
}

std::string read_sig_results(std::FILE* stream, GeneResults& results) {
  std::string line;
  if (!read_text_line(stream, line)) return "the file is empty";
  if (!is_sig_header(line)) return on_line(1, "the header does not end in the columns of DUK");

  GeneResults read;
  std::vector<std::string_view> tokens;
  split_tokens(without_line_end(line), tokens);
  // Kept as a number, because each gene line overwrites the tokens.
  const std::size_t header_token_count = tokens.size();
  int line_number = 1;
  while (read_text_line(stream, line)) {
    ++line_number;
    if (classify_line(line) != LineKind::data) continue;
    const std::string_view text = without_line_end(line);
    // This must come before the token checks, which would otherwise take the closing dash for a
    // flag.
    if (text.ends_with(kNoGeneEnding)) continue;
    split_tokens(text, tokens);
    // The minimum also keeps the indices below in range: with seven tokens the results start at
    // token 2, just behind ID and Name.
    if (tokens.size() < kFewestTokens)
      return on_line(line_number, "too few fields for a gene and its results");
    // A mean of 10^7 or more fills its field and runs into the line's last value; the tokens
    // then no longer say which digits are whose.
    if (tokens.size() < header_token_count)
      return on_line(line_number, "fewer fields than the header: the results run into the data");
    const std::size_t last = tokens.size() - 1;
    const std::string_view flag = tokens[last];
    if (flag != "T" && flag != "-")
      return on_line(line_number, "the line ends in '" + std::string(flag) + "', not T or -");
    GeneResult gene;
    gene.id = std::string(tokens[0]);
    gene.name = std::string(tokens[1]);
    gene.line = line_number;
    gene.tempered = flag == "T";
    const std::pair<const char*, double*> fields[] = {{"mu_X", &gene.mu_x},
                                                      {"mu_Y", &gene.mu_y},
                                                      {"lambda", &gene.lambda},
                                                      {"muRATIO", &gene.mu_ratio}};
    for (std::size_t k = 0; k < 4; ++k) {
      // With 12 tokens `last` is 11, so k from 0 to 3 reads tokens 7 to 10, and token 11 is the
      // flag.
      const std::string_view token = tokens[last - 4 + k];
      if (!parse_value(token, *fields[k].second))
        return on_line(line_number, std::string(fields[k].first) + " is '" + std::string(token) +
                                        "', not a number");
    }
    gene.log_fc = log_fold_change(gene.mu_x, gene.mu_y);
    gene.ave_expr = average_expression(gene.mu_x, gene.mu_y);
    read.genes.push_back(std::move(gene));
  }
  results = std::move(read);
  return {};
}
