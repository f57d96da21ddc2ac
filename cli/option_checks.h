#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The checks that the command line makes before any engine runs. Each reports a bad value with
// the flag as the user typed it and the value itself, so a message stands on its own:
//   --tolerance 'abc' is not a non-negative number

// A number that takes the whole text (no trailing characters), finite.
std::optional<double> parse_number(const std::string& text);
// A whole number in plain decimal that takes the whole text, within the range of int.
std::optional<int> parse_whole_number(const std::string& text);
// An unsigned 64-bit whole number in plain decimal.
std::optional<std::uint64_t> parse_seed(const std::string& text);
// Numbers separated by commas, each as parse_number.
std::optional<std::vector<double>> parse_number_list(const std::string& text);

// Empty when `path` names a regular file that can be opened for reading; otherwise why not,
// as "<flag> '<path>' does not exist" and the like.
std::string input_file_problem(const std::string& flag, const std::string& path);

// Whether two paths name the same file: the same file when both exist, else the same path
// once made absolute and normal.
bool same_file(const std::string& a, const std::string& b);

// The flag among `names` that appears last in the arguments, in the form typed ("-m" or
// "--model"); the first name when none appears. "--model=x" counts as "--model", and "-mx" as
// "-m".
std::string flag_as_typed(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& names);
