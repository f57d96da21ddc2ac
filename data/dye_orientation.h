#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which dye carried channel X in each replicate pair. A data file may say so in a comment line
// directly after its header, "#dye-of-X:" followed by one token per pair, "Cy3" or "Cy5"
// (channel Y carried the other dye). Methods that balance dyes read it; to every other reader it
// is an ordinary comment line. Without it nothing is known about dyes.
enum class Dye { cy3, cy5 };

inline constexpr std::string_view kDyeLinePrefix = "#dye-of-X:";

// "Cy3" or "Cy5".
std::string_view dye_name(Dye dye);

// The line for `dyes`, "#dye-of-X:\tCy3\tCy5 ..." without a line end.
std::string dye_line(const std::vector<Dye>& dyes);

// True when `line` (line end allowed) starts with the prefix.
bool is_dye_line(std::string_view line);

// The dyes of a dye line, or nullopt with `error` set when a token is neither "Cy3" nor "Cy5" or
// no token follows the prefix.
std::optional<std::vector<Dye>> parse_dye_line(std::string_view line, std::string& error);
