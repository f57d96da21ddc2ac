#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The per-gene results of one DUK run as the results window and the plots use them, read from
// a results table (BASE.tsv) or from DUK's output file (.sig). A value that does not exist (NA
// in the table, never in the .sig) is a quiet NaN; readers never invent one.
struct GeneResult {
  std::string id;    // the first name of the gene's line
  std::string name;  // the second name
  int line = 0;      // the gene's line number in the file, the header being line 1
  int pairs = -1;    // replicate pairs used; -1 when the source does not say
  double mu_x = kMissing;
  double mu_y = kMissing;
  double ave_expr = kMissing;  // log2 sqrt(mu_x mu_y)
  double log_fc = kMissing;    // log2(mu_x / mu_y), untempered
  double lambda = kMissing;
  double p_value = kMissing;
  double adj_p_value = kMissing;
  double mu_ratio = kMissing;  // tempered log10 ratio
  bool tempered = false;

  static constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
};

struct GeneResults {
  std::vector<GeneResult> genes;  // in file order
  bool has_p_value = false;       // the source has a P.Value column
  bool has_adj_p_value = false;   // the source has an adj.P.Val column
};

// log2(mu_x / mu_y) and log2 sqrt(mu_x mu_y) of a gene whose source gives only the means; a
// mean that is not positive gives NaN (no logarithm exists), never an infinity.
double log_fold_change(double mu_x, double mu_y);
double average_expression(double mu_x, double mu_y);
