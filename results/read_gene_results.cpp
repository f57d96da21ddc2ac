#include "results/read_gene_results.h"

#include <cstdio>
#include <memory>

#include "data/read_text_line.h"
#include "results/read_results_table.h"
#include "results/read_sig_results.h"

std::string read_gene_results(const std::string& path, GeneResults& results, ResultsKind* kind) {
  const std::string named = "'" + path + "'";
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
  if (!stream) return named + " cannot be opened";
  std::string first_line;
  if (!read_text_line(stream.get(), first_line)) return named + " is empty";
  std::rewind(stream.get());
  std::string problem;
  if (is_results_table_header(first_line)) {
    if (kind != nullptr) *kind = ResultsKind::table;
    problem = read_results_table(stream.get(), results);
  } else if (is_sig_header(first_line)) {
    if (kind != nullptr) *kind = ResultsKind::sig;
    problem = read_sig_results(stream.get(), results);
  } else {
    return named + " is neither a results table nor DUK's output file";
  }
  return problem.empty() ? problem : named + " " + problem;
}
