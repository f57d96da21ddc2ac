#pragma once

#include <cstddef>
#include <string>
#include <vector>

// "orlo-duk demo": a small simulated experiment through both engines, with the genes that DUK
// ranks highest set against the truth of the simulation.

// The results of one gene in a significance output file.
struct SignificanceRow {
  std::string id;  // the first field of the line
  double mu_x = 0.0;
  double mu_y = 0.0;
  double lambda = 0.0;
  double mu_ratio = 0.0;
  char flag = '-';  // 'T' when muRATIO was tempered
};

// The rows of an output file, in file order: the last five fields of every data line
// (mu_X mu_Y lambda muRATIO flag). The header, comment and blank lines and the lines that end
// with " - " (no result for that line) give no row.
std::vector<SignificanceRow> parse_significance_output(const std::string& text);

// The `count` rows with the largest lambda, largest first; equal values keep file order.
std::vector<SignificanceRow> top_by_lambda(std::vector<SignificanceRow> rows, std::size_t count);

// The folder the demo writes into when none is given: ./orlo-duk-demo, or ./orlo-duk-demo-2 and
// so on when that exists, so an earlier demo is never overwritten.
std::string fresh_demo_folder();

// Simulates into `folder` (created when missing; empty for fresh_demo_folder()), runs both
// engines, and prints the files and the ten genes with the largest lambda on standard output.
// Returns the exit status: 0, 1 when the run failed, 2 when the folder cannot be used.
int run_demo(const std::string& folder, bool quiet);
