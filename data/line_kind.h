#pragma once

#include <string_view>

// The kinds of the lines after the header of an expression data file.
enum class LineKind { comment, blank, data };

// "#" as the first character is a comment; only blanks, tabs, "\r" and "\n" is blank; anything
// else is a data line (a "#" after leading blanks does not make a comment).
LineKind classify_line(std::string_view line);

// The line without its line end ("\n", "\r\n" or a lone "\r").
std::string_view without_line_end(std::string_view line);
