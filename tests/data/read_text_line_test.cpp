/*
 * Feeds short texts through a stream and calls the reader until it returns false, then compares
 * the collected lines with a list. Line ends stay part of the lines, so the expected lines joined
 * together give the content back.
 */
#include "data/read_text_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace {

std::vector<std::string> read_all_lines(const std::string& content) {
  std::FILE* stream = open_text(content);
  std::vector<std::string> lines;
  // Starts non-empty so that the check after the loop also covers the empty file, where the very
  // first call returns false and must still have cleared the string.
  std::string line = "left over";
  while (read_text_line(stream, line)) lines.push_back(line);
  EXPECT_EQ(line, "") << "the end of the file leaves no characters behind";
  std::fclose(stream);
  return lines;
}

struct LineCase {
  const char* label;
  std::string content;
  std::vector<std::string> lines;
};

TEST(ReadTextLine, SplitsAtEveryKindOfLineEndAndKeepsIt) {
  const std::vector<LineCase> cases = {
      {"line feed", "a\nb\n", {"a\n", "b\n"}},
      {"carriage return and line feed", "a\r\nb\r\n", {"a\r\n", "b\r\n"}},
      {"lone carriage return pushes the next character back", "a\rb\r", {"a\r", "b\r"}},
      {"carriage return before carriage return and line feed", "\r\r\n", {"\r", "\r\n"}},
      {"mixed ends", "a\nb\r\nc\rd\n", {"a\n", "b\r\n", "c\r", "d\n"}},
      {"no final line end", "a\nlast", {"a\n", "last"}},
      {"carriage return at the end of the file", "a\r", {"a\r"}},
      {"empty lines still yield their ends", "\n\r\n\r", {"\n", "\r\n", "\r"}},
      {"empty file", "", {}},
      {"bytes 255 and 0 are ordinary", std::string("\xff\0x\n", 4), {std::string("\xff\0x\n", 4)}},
      {"a line that starts with a zero byte is still a line",
       std::string("\0\nb\n", 4),
       {std::string("\0\n", 2), "b\n"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(read_all_lines(c.content), c.lines);
  }
}

TEST(ReadTextLine, ReadsALineOfAnyLengthWhole) {
  // 25000 characters and two for the line end must come back as one string of 25002; a reader that
  // cut at a smaller buffer size would yield more than two lines.
  const std::string long_line = std::string(25000, 'v') + "\r\n";
  EXPECT_EQ(read_all_lines(long_line + "next\n"), (std::vector<std::string>{long_line, "next\n"}));
}

}  // namespace
