/*
 * Strict readers for numbers typed on the command line, and checks on the paths given there. The C
 * conversion functions skip leading spaces, stop quietly at the first odd character and signal
 * overflow through errno, so each reader adds its own tests around them and returns nullopt on a
 * misfit. The path checks use error codes, so a file system failure becomes a result rather than
 * an exception.
 */
#include "cli/option_checks.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

std::optional<double> parse_number(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // "1.5x" leaves end at the x, "1e999" sets ERANGE, and "inf" or "nan" convert without an error
  // but fail isfinite.
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<int> parse_whole_number(const std::string& text) {
  std::size_t start = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
  // Catches both the empty text and a lone sign, which have no digits for the loop to refuse.
  if (start == text.size()) return std::nullopt;
  for (std::size_t i = start; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  // "3000000000" fits long long but not int, so the range is tested before the cast.
  if (errno == ERANGE || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(value);
}

std::optional<std::uint64_t> parse_seed(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Signs are refused here because strtoull accepts "-1" and wraps it to 18446744073709551615.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

std::optional<std::vector<double>> parse_number_list(const std::string& text) {
  std::vector<double> values;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // For the last item comma is npos, and the huge count makes substr take the rest. "1,2" gives
    // 1 and 2; "1," fails on its empty second piece.
    const auto value = parse_number(text.substr(start, comma - start));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::string::npos) return values;
    start = comma + 1;
  }
}

std::string input_file_problem(const std::string& flag, const std::string& path) {
  const std::string named = flag + " '" + path + "'";
  if (path.empty()) return flag + " is empty";
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return named + " does not exist";
  if (fs::is_directory(status)) return named + " is a directory, not a file";
  // Tested before fopen, since opening a named pipe for reading could block.
  if (!fs::is_regular_file(status)) return named + " is not a regular file";
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) return named + " cannot be read";
  std::fclose(stream);
  return {};
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code error;
  // For existing files equivalent also sees through symbolic and hard links, which comparing path
  // texts would miss.
  if (fs::exists(a, error) && fs::exists(b, error)) {
    const bool equivalent = fs::equivalent(a, b, error);
    if (!error) return equivalent;
  }
  // Reached when a file is still to be written. "./a.mod" and "a.mod" then compare equal, with
  // links in the existing leading folders resolved.
  const fs::path normal_a = fs::weakly_canonical(fs::absolute(a, error), error);
  const fs::path normal_b = fs::weakly_canonical(fs::absolute(b, error), error);
  return normal_a == normal_b;
}

std::string flag_as_typed(const std::vector<std::string>& arguments,
                          const std::vector<std::string>& names) {
  std::string typed = names.front();
  for (const std::string& argument : arguments) {
    if (argument == "--") break;  // what follows are values, not flags
    for (const std::string& name : names) {
      const bool long_form = name.starts_with("--");
      // A long name needs an exact match or "=", so "--model-x" is not "--model"; a short name may
      // have its value attached.
      if (argument == name || (long_form && argument.starts_with(name + "=")) ||
          (!long_form && argument.size() > name.size() && argument.starts_with(name) &&
           !argument.starts_with("--")))
        typed = name;
    }
  }
  return typed;
}
