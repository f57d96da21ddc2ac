#pragma once

#include <cstdio>
#include <string>

// Reads one line, line end included ("\n", "\r\n" or a lone "\r"; after a lone "\r" the next
// character is pushed back). Every byte value is an ordinary character. There is no length
// limit: the line replaces the contents of `line`. Returns true when at least one character
// was read, false at the end of the file.
bool read_text_line(std::FILE* stream, std::string& line);
