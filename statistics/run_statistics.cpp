/*
 * Carries a finished run from its results to the table and the closing log line. The p-values come
 * first, then their adjustment over all genes, and both feed the table and the count. A table that
 * cannot be written ends the work early, without the count line.
 */
#include "statistics/run_statistics.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "run/atomic_output_file.h"
#include "run/status_reporter.h"
#include "statistics/benjamini_hochberg.h"
#include "statistics/gene_p_values.h"
#include "statistics/results_table.h"

namespace {

// Joins parallel arrays by gene index, so each must hold at least gene_count entries in the same
// gene order.
std::vector<ResultsRow> table_rows(const SignificanceResults& results,
                                   const std::vector<double>& p_values,
                                   const std::vector<double>& adjusted) {
  const ExpressionData& data = results.data;
  std::vector<ResultsRow> rows(static_cast<std::size_t>(data.gene_count));
  for (int i = 0; i < data.gene_count; ++i) {
    ResultsRow& row = rows[i];
    row.id = data.name_1[i];
    row.name = data.name_2[i];
    row.line = results.shown[i].line;
    row.n = data.replicate_count[i];
    row.mu_x = results.mu_x[i];
    row.mu_y = results.mu_y[i];
    row.lambda = results.lambda[i];
    row.p_value = p_values[i];
    row.adj_p_value = adjusted[i];
    row.mu_ratio = results.shown[i].ratio.value;
    row.tempered = results.shown[i].ratio.flag == 'T';
  }
  return rows;
}

}  // namespace

void run_statistics(StatusReporter& reporter, const SignificanceResults& results,
                    const StatisticsRequest& request) {
  const GenePValues p = gene_p_values(results, request.method);
  // Logged before the table is tried, so the note appears even if writing fails.
  if (!p.note.empty()) reporter.append_verbose(p.note);
  const std::vector<double> adjusted = benjamini_hochberg(p.p_values);

  if (request.write_table) {
    AtomicOutputFile table;
    bool written = table.open(request.table_file);
    if (written) {
      write_results_table(table.stream(), table_rows(results, p.p_values, adjusted));
      // The result of commit counts too, so a failure after a successful open is also reported.
      written = table.commit();
    }
    if (!written) {
      reporter.report_failure("Error: could not write the results table " + request.table_file +
                              "\r\n");
      return;
    }
  }

  int significant = 0;
  // A NaN compares false and is not counted, so genes without a p-value are never significant.
  for (const double q : adjusted)
    if (q <= kReportedFdr) ++significant;
  char line[160];
  // The temporary string gives "%s" the terminated text that a string_view does not promise, and
  // it lives until the call returns.
  std::snprintf(line, sizeof line, kSignificantCountFormat, significant,
                std::string(p_value_method_name(p.method)).c_str());
  reporter.append_verbose(line);
}
