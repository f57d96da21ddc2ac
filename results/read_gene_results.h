#pragma once

#include <string>

#include "results/gene_results.h"

// What a file holds for the results window and the plots.
enum class ResultsKind { table, sig };

// Reads the results at `path`, a results table or DUK's output file, told apart by the header.
// For DUK's output the pair counts come from the data lines it repeats (read as the engines
// read them); they stay -1 when those cannot be read.
// Returns an empty text on success; otherwise a message that names the file and the problem
// ("'/d/run1.tsv' line 7: mu_X is 'abc', not a number"), and `results` is untouched.
std::string read_gene_results(const std::string& path, GeneResults& results,
                              ResultsKind* kind = nullptr);
