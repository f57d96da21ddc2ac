#include "data/line_kind.h"

LineKind classify_line(std::string_view line) {
  // Only the very first character decides a comment: " #" is a data line.
  if (!line.empty() && line.front() == '#') return LineKind::comment;
  if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return LineKind::blank;
  return LineKind::data;
}

std::string_view without_line_end(std::string_view line) {
  // Strip "\n" first so that "\r\n" loses both characters and a lone "\r" loses its one.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}
