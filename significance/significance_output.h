#pragma once

#include <cstdio>
#include <vector>

#include "data/expression_data.h"
#include "model/fit_workspace.h"

// The base-10 log ratio of two fitted means for display, pulled towards zero where a mean lies
// below its noise level, and whether it was so pulled ('T') or not ('-').
struct TemperedRatio {
  float value;
  char flag;
};

// What the output showed for one gene: the file line of its data line (the header being line
// 1) and its tempered ratio, for the results table.
struct GeneShown {
  int line = 0;
  TemperedRatio ratio{0.0f, '-'};
};

// All arithmetic in single precision. x and y are the fitted means, sx and sy their noise levels
// (the writer passes the gene's noise level for both). Each mean is shifted by 1e-10 to keep a
// zero out of the logarithm; the magnitude t of the ratio with each mean raised to its noise
// level (never below the floor |log10(sx/sy)| when both are positive) caps the plain ratio,
// keeping its sign. Means that compare neither way (a NaN) throw
// NumericFatal::single_line("Error: No conditions were met").
TemperedRatio tempered_log_ratio(float x, float y, float sx, float sy);

// Writes the significance output: the data file `input` again, line for line, each gene's line
// extended by mu_X, mu_Y, lambda, the tempered log ratio and its flag. Returns the number of
// tempered ratios, which it also writes to `diagnostics` (standard output by default).
//
// Reads data.leading_line_count, data.gene_of_data_line and data.replicate_count, ws.mu_x,
// ws.mu_y and ws.model entries 4 and 5 (taken in single precision), and lambda_values (one per
// gene). The input is rewound first; lines are read whole, whatever their length.
//
// - The header loses its line end and gets the column titles; the other leading lines keep
//   their text, with "\r\n" written as "\n" (other line ends unchanged).
// - Later comment and blank lines are copied unchanged; they take no data-line index.
// - A data line of gene g gets "%10.2f %10.2f " (mu_x, mu_y), "%12.6f" (lambda) and
//   "%10.4f  %c\n" (ratio, flag) after its text without line end. Lambda is written as the
//   driver computed it, however large: the fixed-point field widens rather than cutting.
// - A data line that yielded no gene gets " - \n"; so does one whose index lies beyond
//   gene_of_data_line or whose gene lies beyond the per-gene arrays.
// - The noise level of a gene with n replicates is s = sqrt((sx^2 + sy^2) / 2), where
//   sx = sigma_del_x / sqrt(n - 1) for n >= 2 and sx = sigma_del_x for n == 1 (sy alike).
//
// Neither stream is closed: the driver owns both (it writes to a temporary file and moves it
// into place once complete). Write errors are not tested here. When `shown` is given it is
// resized to one entry per gene and receives each written gene's line and ratio.
int write_significance_output(std::FILE* input, std::FILE* output, const ExpressionData& data,
                              const FitWorkspace& ws, const std::vector<double>& lambda_values,
                              std::FILE* diagnostics = stdout,
                              std::vector<GeneShown>* shown = nullptr);
