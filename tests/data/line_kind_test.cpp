/*
 * Checks how a text line is sorted into comment, blank or data, and how its line end is cut off,
 * for line feed, carriage return, both together or none.
 */
#include "data/line_kind.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(LineKind, ClassifiesByTheFirstCharacterAndTheBlankSet) {
  // Only a '#' in the very first position makes a comment; after a blank or tab it is data.
  const struct {
    std::string_view line;
    LineKind kind;
  } cases[] = {
      {"# note\n", LineKind::comment},
      {"#", LineKind::comment},
      {"#\r\n", LineKind::comment},
      {" # after a blank\n", LineKind::data},
      {"\t#\n", LineKind::data},
      {"\n", LineKind::blank},
      {"\r", LineKind::blank},
      {" \t \r\n", LineKind::blank},
      {"", LineKind::blank},
      {"\v\n", LineKind::data},  // only blanks, tabs and line ends make a blank line
      {"a b 1 2\n", LineKind::data},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "line \"" << c.line << "\"");
    EXPECT_EQ(classify_line(c.line), c.kind);
  }
}

TEST(LineKind, DropsExactlyTheLineEnd) {
  // Nothing but the line end goes: "a\t\n" keeps its tab.
  const struct {
    std::string_view line;
    std::string_view without_end;
  } cases[] = {
      {"a b\n", "a b"}, {"a b\r\n", "a b"}, {"a b\r", "a b"}, {"a b", "a b"},
      {"\r\n", ""},     {"", ""},           {"a\t\n", "a\t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "line \"" << c.line << "\"");
    EXPECT_EQ(without_line_end(c.line), c.without_end);
  }
}

}  // namespace
