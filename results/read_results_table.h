#pragma once

#include <cstdio>
#include <string>

#include "results/gene_results.h"

// Reads a results table: tab-separated, one header line naming the columns, one row per gene.
// Columns are found by name (results_columns.h); ID, Name, mu_X, mu_Y and lambda are required,
// the others optional, unknown ones ignored. Without logFC or AveExpr they are derived from the
// means. A field may be quoted as R writes it ("a ""b"""), "NA" is a missing value, tempered is
// TRUE or FALSE, line ends may be "\n" or "\r\n".
//
// Returns an empty text and fills `results` (replaced whole) on success; otherwise the first
// problem, naming the line ("line 7: mu_X is 'abc', not a number"), and `results` is untouched.
std::string read_results_table(std::FILE* stream, GeneResults& results);

// Whether a first line (line end included or not) is the header of a results table.
bool is_results_table_header(const std::string& first_line);
