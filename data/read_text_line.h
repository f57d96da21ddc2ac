#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Reads one line, line end included ("\n", "\r\n" or a lone "\r"; after a lone "\r" the next
// character is pushed back). Every byte value is an ordinary character. There is no length
// limit: the line replaces the contents of `line`. Returns true when at least one character
// was read, false at the end of the file.
bool read_text_line(std::FILE* stream, std::string& line);

// The longest line the readers of user files take. Real lines hold a few kilobytes; the bound
// keeps a file without line ends from being held whole, several times over, as one line.
inline constexpr std::size_t kMaxLineLength = 1'000'000;

enum class LineRead { line, end_of_file, too_long };

// As read_text_line, but stops after `max_length` characters without a line end and answers
// too_long; the rest of that line stays unread.
LineRead read_bounded_line(std::FILE* stream, std::string& line,
                           std::size_t max_length = kMaxLineLength);
