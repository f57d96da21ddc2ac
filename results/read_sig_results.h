#pragma once

#include <cstdio>
#include <string>

#include "results/gene_results.h"

// Reads DUK's output file: the data file again, each gene's line ending in mu_X, mu_Y, lambda,
// muRATIO and the flag T or -, a line that gave no gene ending in " - ". ID and Name are the
// first two tokens of the line; logFC and AveExpr are derived from the means; the file has no
// p-values and no pair counts (pairs stays -1). Comment and blank lines are passed over.
//
// Returns an empty text and fills `results` (replaced whole) on success; otherwise the first
// problem, naming the line, and `results` is untouched.
std::string read_sig_results(std::FILE* stream, GeneResults& results);

// Whether a first line (line end included or not) is the header of DUK's output file.
bool is_sig_header(const std::string& first_line);
