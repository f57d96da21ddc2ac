#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/dye_orientation.h"

// What the reader keeps of a data file. Genes and pairs count from 0 in file order; the values
// sit gene after gene in two flat single-precision arrays, so a pass over all genes walks memory
// forwards. Pair j of gene i is (x_values(i)[j], y_values(i)[j]).
struct ExpressionData {
  int gene_count = 0;
  std::vector<int> replicate_count;           // n_i >= 1 per gene
  std::vector<std::size_t> replicate_offset;  // where gene i's pairs start in the flat arrays
  std::vector<float> x_flat;
  std::vector<float> y_flat;
  std::vector<std::string> name_1;     // token 0 of the gene's line, kept whole
  std::vector<std::string> name_2;     // token 1
  std::vector<int> data_line_of_gene;  // data-line index of each gene's line
  std::vector<int> gene_of_data_line;  // gene of each data line, or -1
  int data_line_count = 0;
  int leading_line_count = 0;  // header plus the comment/blank lines after it
  std::vector<Dye> dye_of_x;   // per pair of the header; empty when not given

  float* x_values(int gene) { return x_flat.data() + replicate_offset[gene]; }
  float* y_values(int gene) { return y_flat.data() + replicate_offset[gene]; }
  const float* x_values(int gene) const { return x_flat.data() + replicate_offset[gene]; }
  const float* y_values(int gene) const { return y_flat.data() + replicate_offset[gene]; }
};
