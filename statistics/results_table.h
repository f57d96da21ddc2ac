#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One row of the results table: a gene, in data-file order.
struct ResultsRow {
  std::string id;    // the gene's first name
  std::string name;  // its second name
  int line = 0;      // its line in the data file, the header being line 1
  int n = 0;         // replicate pairs used
  double mu_x = 0.0;
  double mu_y = 0.0;
  double lambda = 0.0;
  double p_value = 0.0;
  double adj_p_value = 0.0;
  double mu_ratio = 0.0;  // the tempered log10 ratio of the .sig
  bool tempered = false;
};

// The header line of the table, with its line end.
extern const char* const kResultsTableHeader;

// Writes the results table: tab-separated, the header line, then one line per row, "\n" line
// ends, nothing else. Columns, in order:
//   ID Name line n mu_X mu_Y AveExpr logFC lambda P.Value adj.P.Val muRATIO tempered
// AveExpr = log2 sqrt(mu_X mu_Y) and logFC = log2(mu_X / mu_Y) are computed here. A value that
// does not exist (a log of zero, a NaN p-value) is written "NA". Means "%.2f", AveExpr and
// logFC "%.4f", lambda "%.6f", the p-values "%.6g", muRATIO "%.4f", tempered TRUE or FALSE. A
// name holding a double quote is written in double quotes with each quote doubled, the form
// R's read.delim and spreadsheet programs read; any other name is written as it is (names hold
// no blank, tab or line end).
void write_results_table(std::FILE* output, const std::vector<ResultsRow>& rows);

// The field for one name as the table writes it.
std::string table_name_field(const std::string& name);
