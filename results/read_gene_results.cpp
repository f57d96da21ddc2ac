#include "results/read_gene_results.h"

#include <cstdio>
#include <memory>

#include "data/read_expression_data.h"
#include "data/read_text_line.h"
#include "results/read_results_table.h"
#include "results/read_sig_results.h"
#include "run/recording_reporter.h"

namespace {

// DUK's output repeats the data file, so the engines' reader finds each gene's pair count in
// it; the genes come in the same order. When the reader refuses the file, the counts stay
// unknown: the results themselves were read.
void fill_pair_counts(std::FILE* stream, GeneResults& results) {
  std::rewind(stream);
  RecordingReporter reporter;
  ExpressionData data;
  std::FILE* quiet = std::tmpfile();
  read_expression_data(reporter, stream, data, quiet != nullptr ? quiet : stdout);
  if (quiet != nullptr) std::fclose(quiet);
  if (reporter.stop_requested() || data.gene_count != static_cast<int>(results.genes.size()))
    return;
  for (int i = 0; i < data.gene_count; ++i) results.genes[i].pairs = data.replicate_count[i];
}

}  // namespace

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
    if (problem.empty()) fill_pair_counts(stream.get(), results);
  } else {
    return named + " is neither a results table nor DUK's output file";
  }
  return problem.empty() ? problem : named + " " + problem;
}
