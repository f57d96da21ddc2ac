/*
 * Converts between a list of dyes and its comment-line form, so that what dye_line writes
 * parse_dye_line reads back in the same order.
 */
#include "data/dye_orientation.h"

namespace {
constexpr std::string_view kCy3 = "Cy3";
constexpr std::string_view kCy5 = "Cy5";
constexpr std::string_view kSeparators = " \t\r\n";
}  // namespace

std::string_view dye_name(Dye dye) { return dye == Dye::cy3 ? kCy3 : kCy5; }

std::string dye_line(const std::vector<Dye>& dyes) {
  std::string line(kDyeLinePrefix);
  for (Dye dye : dyes) {
    line += '\t';
    line += dye_name(dye);
  }
  return line;
}

bool is_dye_line(std::string_view line) {
  // On a line shorter than the prefix substr just yields less text, so the comparison fails
  // without throwing.
  return line.substr(0, kDyeLinePrefix.size()) == kDyeLinePrefix;
}

std::optional<std::vector<Dye>> parse_dye_line(std::string_view line, std::string& error) {
  std::vector<Dye> dyes;
  // The line must have passed is_dye_line: the prefix is cut off unchecked, and substr throws when
  // the line is shorter than it.
  std::string_view rest = line.substr(kDyeLinePrefix.size());
  std::size_t start = rest.find_first_not_of(kSeparators);
  while (start != std::string_view::npos) {
    std::size_t end = rest.find_first_of(kSeparators, start);
    // The last token may end with the text, with no separator after it.
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view token = rest.substr(start, end - start);
    if (token == kCy3) {
      dyes.push_back(Dye::cy3);
    } else if (token == kCy5) {
      dyes.push_back(Dye::cy5);
    } else {
      error = "the dye line names \"" + std::string(token) + "\", which is neither Cy3 nor Cy5";
      return std::nullopt;
    }
    start = rest.find_first_not_of(kSeparators, end);
  }
  if (dyes.empty()) {
    error = "the dye line names no dye";
    return std::nullopt;
  }
  return dyes;
}
