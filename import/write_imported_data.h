#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "data/dye_orientation.h"
#include "import/intensity.h"

// What an import writes: per spot its ID and Name tokens, per replicate pair (one per slide)
// the dye of channel X, the X and Y values of every spot (nullopt: not positive or missing) and,
// when any slide had flags, whether each spot is flagged.
struct ImportedData {
  std::vector<std::string> ids;
  std::vector<std::string> names;
  std::vector<Dye> dye_of_x;
  std::vector<std::vector<std::optional<Intensity>>> x, y;  // [pair][spot]
  std::vector<std::vector<bool>> flagged;                   // [pair][spot]; empty: no flags
};

// Writes the expression data file: the header "ID Name X0 Y0 X1 Y1 ..." (then " F0 F1 ..." when
// there are flags), directly after it the dye line, then one line per spot: ID, Name, the pairs'
// values (intensity_text, "-" for a missing one) and the flags ("X" flagged, "ok" not). Fields
// are separated by one blank; every line ends with "\n". Returns false when a write failed.
bool write_imported_data(std::FILE* stream, const ImportedData& data);
