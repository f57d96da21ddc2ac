/*
 * Tells the format from the end of the path alone, without opening the file.
 */
#include "plots/plot_format.h"

#include <cctype>

namespace {

bool ends_with_ignoring_case(const std::string& text, const std::string& ending) {
  // A shorter path would make the unsigned subtraction below wrap around.
  if (text.size() < ending.size()) return false;
  // Only the path is lowered, so `ending` must be lower case.
  for (std::size_t k = 0; k < ending.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - ending.size() + k])) !=
        ending[k])
      return false;
  return true;
}

}  // namespace

PlotFormat plot_format_of(const std::string& path) {
  if (ends_with_ignoring_case(path, ".svg")) return PlotFormat::svg;
  if (ends_with_ignoring_case(path, ".png")) return PlotFormat::png;
  if (ends_with_ignoring_case(path, ".pdf")) return PlotFormat::pdf;
  return PlotFormat::unknown;
}
