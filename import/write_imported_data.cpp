/*
 * Turns per-pair columns into one text line per spot, reusing a single string as the line buffer.
 * The sizes of data.x and data.ids bound every loop, so the other vectors in use must be at least
 * that long.
 */
#include "import/write_imported_data.h"

namespace {

constexpr const char* kMissingValue = "-";
constexpr const char* kFlaggedToken = "X";
constexpr const char* kUnflaggedToken = "ok";

}  // namespace

bool write_imported_data(std::FILE* stream, const ImportedData& data) {
  const std::size_t pairs = data.x.size();
  // Decided once, so the header and the rows agree on the F columns.
  const bool flags = !data.flagged.empty();
  std::string line = "ID Name";
  for (std::size_t j = 0; j < pairs; ++j)
    line += " X" + std::to_string(j) + " Y" + std::to_string(j);
  if (flags)
    for (std::size_t j = 0; j < pairs; ++j) line += " F" + std::to_string(j);
  line += '\n';
  line += dye_line(data.dye_of_x);
  line += '\n';
  std::fputs(line.c_str(), stream);

  auto value = [](const std::optional<Intensity>& intensity) {
    return intensity ? intensity_text(*intensity) : std::string(kMissingValue);
  };
  for (std::size_t i = 0; i < data.ids.size(); ++i) {
    line = data.ids[i] + ' ' + data.names[i];
    for (std::size_t j = 0; j < pairs; ++j)
      line += ' ' + value(data.x[j][i]) + ' ' + value(data.y[j][i]);
    if (flags)
      for (std::size_t j = 0; j < pairs; ++j)
        line += std::string(" ") + (data.flagged[j][i] ? kFlaggedToken : kUnflaggedToken);
    line += '\n';
    std::fputs(line.c_str(), stream);
  }
  // The stream's error indicator stays set after a failed write, so one test covers every fputs
  // above.
  return std::ferror(stream) == 0;
}
