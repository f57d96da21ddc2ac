#pragma once

#include <string>
#include <vector>

#include "import/read_slide.h"

// The spots of the array, in the slides' order: the ID and Name written on every line, and the
// print-tip block of each spot where known.
struct SpotList {
  std::vector<std::string> ids;
  std::vector<std::string> names;
  std::vector<int> blocks;                        // empty when unknown
  std::vector<std::pair<int, int>> rows_columns;  // empty when unknown
  std::string source;                             // where the list came from, for the log
};

// The spot list of a GenePix array list (.gal): its "Block", "Row", "Column", "ID" and "Name"
// columns. Throws ImportError when the file cannot be read or lacks ID or Name.
SpotList read_array_list(const std::string& path);

// The spot list from the slide's own IDs and names, or nullopt when the slide has none.
std::optional<SpotList> spot_list_of(const SlideReading& slide, const std::string& label);

// A name as one token of the data file: surrounding blanks dropped, blanks inside it become "_",
// and an empty name becomes "-".
std::string as_token(const std::string& name);

// Throws ImportError naming `label` when the slide does not list the spots of `list` in the same
// order: a different number, or a different block, row and column (where both know them), or a
// different ID or name (where the slide has them).
void check_same_spots(const SpotList& list, const SlideReading& slide, const std::string& label);
