#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/import_settings.h"
#include "import/intensity.h"
#include "import/text_table.h"

// The scanner output of one slide, read from one of three sources, detected from the content:
//  - GenePix results: an Axon text file whose "Type" record starts with "GenePix Results", or
//    that has the column "F635 Median". Foregrounds "F635 Median"/"F532 Median" (or the Mean
//    columns), backgrounds "B635 Median"/"B532 Median" (or "B635"/"B532"), "Flags", "Block",
//    "Row", "Column", "ID", "Name". 635 nm is Cy5 (red), 532 nm Cy3 (green).
//  - SPOT output: a tab table with the columns "Rmean", "Gmean", "morphR", "morphG" (foreground
//    means and morphological backgrounds), and "grid.r", "grid.c", "spot.r", "spot.c",
//    "badspot" (not 0: a spot SPOT could not segment).
//  - a generic tab table, read through the column names of GenericColumns.
// Red is Cy5 and green is Cy3 throughout.
enum class SourceKind { genepix, spot, generic };

// "GenePix results", "SPOT output", "generic table".
std::string_view source_name(SourceKind source);

// The source of a table, from its content.
SourceKind detect_source(const TextTable& table);

// An Axon text file that is a GenePix array list (.gal) rather than results.
bool is_array_list(const TextTable& table);

struct SlideReading {
  SourceKind source = SourceKind::generic;
  int spot_count = 0;
  // Per spot; nullopt where the field is empty or not a number.
  std::vector<std::optional<Intensity>> red, green;
  // Empty when background subtraction is off.
  std::vector<std::optional<Intensity>> red_background, green_background;
  // Empty when the source has none.
  std::vector<std::string> ids, names;
  std::vector<int> blocks;                        // print-tip group of each spot
  std::vector<std::pair<int, int>> rows_columns;  // position of each spot inside its block
  std::vector<bool> flagged;  // a negative GenePix flag, a SPOT badspot, or an "X" flag
};

// Reads the slide at `path`; `label` names it in messages. Throws ImportError when the file
// cannot be read, is an array list, or lacks a column it needs (named in the message).
SlideReading read_slide(const std::string& path, const std::string& label,
                        const ImportSettings& settings);
