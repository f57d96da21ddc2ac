/*
 * Checks the reader that turns a tabular text file into an ExpressionData set of genes with pairs
 * of X and Y intensities. The header decides which columns are read, and each data line then
 * yields one gene or none, depending on flags, place holders and an optional N column. Results are
 * checked along three paths: the data set, the reporter's log and stop request, and the
 * diagnostics stream for unexpected place holders. A refused file must leave the caller's set as
 * it was, so several tests start from a filled set and compare it afterwards.
 */
#include "data/read_expression_data.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "data/read_text_line.h"
#include "run/recording_reporter.h"
#include "support/test_files.h"

namespace {

using Pair = std::pair<float, float>;
using Pairs = std::vector<Pair>;

// One read of `content` into a set that starts as `start`, with its reporter and the text the
// reader wrote to its diagnostics stream.
struct Reading {
  // The whole read happens in the constructor, so a test only inspects the members. Passing a
  // filled `start` shows whether a refused file leaves the old set alone. The diagnostics text is
  // copied out before its temporary stream is closed, because closing a tmpfile deletes it.
  explicit Reading(const std::string& content, ExpressionData start = {}) : data(std::move(start)) {
    std::FILE* input = open_text(content);
    std::FILE* diagnostics_stream = std::tmpfile();
    read_expression_data(reporter, input, data, diagnostics_stream);
    diagnostics = read_stream(diagnostics_stream);
    std::fclose(diagnostics_stream);
    std::fclose(input);
  }
  RecordingReporter reporter;
  ExpressionData data;
  std::string diagnostics;
};

// Collects the pairs that were kept, in file order. `gene` indexes replicate_count unchecked, so
// callers first assert gene_count.
Pairs pairs_of(const ExpressionData& data, int gene) {
  Pairs pairs;
  for (int j = 0; j < data.replicate_count[gene]; ++j) {
    pairs.emplace_back(data.x_values(gene)[j], data.y_values(gene)[j]);
  }
  return pairs;
}

// Uses EXPECT throughout, so one failing comparison lists every field that differs instead of
// stopping at the first.
void expect_same_set(const ExpressionData& actual, const ExpressionData& expected) {
  EXPECT_EQ(actual.gene_count, expected.gene_count);
  EXPECT_EQ(actual.replicate_count, expected.replicate_count);
  EXPECT_EQ(actual.replicate_offset, expected.replicate_offset);
  EXPECT_EQ(actual.x_flat, expected.x_flat);
  EXPECT_EQ(actual.y_flat, expected.y_flat);
  EXPECT_EQ(actual.name_1, expected.name_1);
  EXPECT_EQ(actual.name_2, expected.name_2);
  EXPECT_EQ(actual.data_line_of_gene, expected.data_line_of_gene);
  EXPECT_EQ(actual.gene_of_data_line, expected.gene_of_data_line);
  EXPECT_EQ(actual.data_line_count, expected.data_line_count);
  EXPECT_EQ(actual.leading_line_count, expected.leading_line_count);
}

// `names` is both gene names joined by a comma, as in "a,b". `column` counts from 0 here: in "a b
// 2 1 2 - 4" the '-' is column 5. The messages for invalid numbers count from 1 instead.
std::string place_holder_message(const std::string& names, int column) {
  return "Error, unexpected '-' place holder. Gene (" + names + "), column " +
         std::to_string(column) + "\n";
}

// A file of one header and one data line, and what that line must yield: its pairs (none: the
// line yields no gene) and the text on the diagnostics stream.
struct LineCase {
  const char* label;
  std::string header;
  std::string line;
  Pairs pairs;
  std::string diagnostics;
};

void expect_lines_read(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.label << ": \"" << c.header << "\" / \"" << c.line << "\"");
    Reading reading(c.header + "\n" + c.line + "\n");
    const ExpressionData& data = reading.data;
    // A failed ASSERT returns from this helper only: the remaining cases are skipped, but the
    // calling test carries on. It guards the checks below, which make sense only for an accepted
    // file.
    ASSERT_FALSE(reading.reporter.stop_requested()) << reading.reporter.verbose_log();
    EXPECT_EQ(data.data_line_count, 1);
    EXPECT_EQ(reading.diagnostics, c.diagnostics);
    if (c.pairs.empty()) {
      EXPECT_EQ(data.gene_count, 0);
      // A data line without a usable pair still gets its entry, holding -1 in place of a gene
      // number.
      EXPECT_EQ(data.gene_of_data_line, std::vector<int>{-1});
    } else {
      ASSERT_EQ(data.gene_count, 1);
      EXPECT_EQ(data.gene_of_data_line, std::vector<int>{0});
      EXPECT_EQ(pairs_of(data, 0), c.pairs);
    }
  }
}

TEST(ReadExpressionData, ReadsFlagsAndPlaceHoldersOfTheWorkedExample) {
  // g1 loses its second pair to the '-', and g2 its first pair to the X flag. g3 has a '-' in both
  // pairs and so becomes no gene, which leaves two genes from three data lines.
  Reading reading(
      "ORF Name | X0 Y0 X1 Y1 F0 F1\n"
      "g1 abc 100 120 95 - ok ok\n"
      "g2 def 10 11 12 13 X ok\n"
      "g3 ghi - 5 - 6 ok ok\n");
  const ExpressionData& data = reading.data;

  EXPECT_EQ(data.gene_count, 2);
  EXPECT_EQ(data.replicate_count, (std::vector<int>{1, 1}));
  // Each offset is the gene's starting index in x_flat and y_flat. g1 keeps one pair, so g2 starts
  // at 1. There is no closing entry after the last gene.
  EXPECT_EQ(data.replicate_offset, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(data.x_flat, (std::vector<float>{100, 12}));
  EXPECT_EQ(data.y_flat, (std::vector<float>{120, 13}));
  EXPECT_EQ(data.name_1, (std::vector<std::string>{"g1", "g2"}));
  EXPECT_EQ(data.name_2, (std::vector<std::string>{"abc", "def"}));
  EXPECT_EQ(data.data_line_of_gene, (std::vector<int>{0, 1}));
  EXPECT_EQ(data.gene_of_data_line, (std::vector<int>{0, 1, -1}));
  EXPECT_EQ(data.data_line_count, 3);
  EXPECT_EQ(data.leading_line_count, 1);

  EXPECT_FALSE(reading.reporter.stop_requested());
  EXPECT_EQ(reading.reporter.status_history(),
            std::vector<std::string>{"Status:\r\nFound 2 genes\r\n"});
  EXPECT_EQ(reading.reporter.verbose_log(), "Found 2 genes\r\n");
  EXPECT_EQ(reading.diagnostics, "") << "place holders without an N column are silent";
}

TEST(ReadExpressionData, RejectsABadHeaderWithTheFirstFailingCheckAndKeepsTheOldSet) {
  const Reading earlier("ID Name X0 Y0\na b 1 2\nc d 3 4\n");
  ASSERT_EQ(earlier.data.gene_count, 2);
  // The checks run in the order X0, Y0, equal X and Y counts, F count, and only the first failure
  // is reported. "ID Name X0 X1" has two X and no Y columns, yet the message is about Y0. Tokens
  // must match exactly, so neither x0 nor X00 counts as X0. The empty case shows that a blank
  // first line is taken as the header, not skipped.
  const struct {
    const char* header;
    const char* message;
  } cases[] = {
      {"", "Error: No X0 column in data file\r\n"},
      {"ID Name x0 y0", "Error: No X0 column in data file\r\n"},
      {"ID Name X00 Y0", "Error: No X0 column in data file\r\n"},
      {"ID Name Y0 X1 F0", "Error: No X0 column in data file\r\n"},
      {"ID Name X0 X1", "Error: No Y0 column in data file\r\n"},
      {"ID Name X0 X1 X2 Y0 Y1", "Numbers of X columns(3) and Y columns (2) don't agree\r\n"},
      {"ID Name X0 X1 Y0 F0", "Numbers of X columns(2) and Y columns (1) don't agree\r\n"},
      {"ID Name X0 Y0 X1 Y1 F0",
       "Error: Numbers of data pairs (2) and F columns (1) don't agree\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "header \"" << c.header << "\"");
    // The set starts filled and a data line follows the header, so an unchanged set proves that
    // the read ended at the header.
    Reading reading(std::string(c.header) + "\na b 5 6 7 8 9\n", earlier.data);
    EXPECT_TRUE(reading.reporter.stop_requested());
    EXPECT_EQ(reading.reporter.verbose_log(), c.message);
    EXPECT_TRUE(reading.reporter.status_history().empty());
    expect_same_set(reading.data, earlier.data);
  }
}

TEST(ReadExpressionData, FindsTheColumnsThatTheHeaderDeclares) {
  // Values are found by the position of their header token, with bars not counted. In "X0 X2 Y0
  // Y2" both families end after index 0, so "1 2 3 4" gives the single pair (1, 3). Whether N
  // counts as a column changes what '-' means: without it the pair is dropped silently, with it
  // the value becomes 0 and a message is written.
  expect_lines_read({
      {"one pair", "ID Name X0 Y0", "a b 1 2", {{1, 2}}, ""},
      {"Y family first", "ID Name Y0 X0", "a b 1 2", {{2, 1}}, ""},
      {"bars take no column", "ID Name | X0 | Y0", "a b 1 2", {{1, 2}}, ""},
      {"a family ends at its first gap", "ID Name X0 X2 Y0 Y2", "a b 1 2 3 4", {{1, 3}}, ""},
      {"the leftmost of a repeated token wins", "ID Name X0 Y0 X0 Y0", "a b 1 2 3 4", {{1, 2}}, ""},
      {"F1 without F0 declares no flags", "ID Name X0 Y0 F1", "a b 1 2 X", {{1, 2}}, ""},
      {"N as the last token is no N column",
       "ID Name X0 Y0 X1 Y1 N",
       "a b 1 2 - 4 5",
       {{1, 2}},
       ""},
      {"N before a closing bar is not the last token",
       "ID Name X0 Y0 N |",
       "a b 1 - 1",
       {{1, 0}},
       place_holder_message("a,b", 3)},
      {"N column",
       "ID Name N X0 Y0 X1 Y1",
       "a b 2 1 2 - 4",
       {{1, 2}, {0, 4}},
       place_holder_message("a,b", 5)},
      {"N column ignores the flags", "ID Name N X0 Y0 F0", "a b 1 1 2 X", {{1, 2}}, ""},
  });
}

TEST(ReadExpressionData, UsesTheNColumnAsTheNumberOfPairsToRead) {
  // The N field is read by its leading digits, so "2x" means 2, and text without any means 0. The
  // header's two pairs are the upper limit: 3 and 99999999999 both read two, while zero and
  // negative counts read none. In "a b 2 1 2 3" the Y1 field, column 6 counted from 0, is absent
  // and therefore read as 0 with a message.
  const std::string header = "ID Name N X0 Y0 X1 Y1";
  expect_lines_read({
      {"one", header, "a b 1 1 2 3 4", {{1, 2}}, ""},
      {"leading digits", header, "a b 2x 1 2 3 4", {{1, 2}, {3, 4}}, ""},
      {"zero", header, "a b 0 1 2 3 4", {}, ""},
      {"negative", header, "a b -1 1 2 3 4", {}, ""},
      {"not a number", header, "a b abc 1 2 3 4", {}, ""},
      {"place holder", header, "a b - 1 2 3 4", {}, ""},
      {"more than the header's pairs uses all of them",
       header,
       "a b 3 1 2 3 4",
       {{1, 2}, {3, 4}},
       ""},
      {"beyond the int range", header, "a b 99999999999 1 2 3 4", {{1, 2}, {3, 4}}, ""},
      {"below the int range", header, "a b -99999999999 1 2 3 4", {}, ""},
      {"missing tokens are place holders",
       header,
       "a b 2 1 2 3",
       {{1, 2}, {3, 0}},
       place_holder_message("a,b", 6)},
      {"a missing N token reads no pair", header, "a b", {}, ""},
  });
}

TEST(ReadExpressionData, DropsPairsThatAreFlaggedOrHoldAPlaceHolderWithoutAnNColumn) {
  // One capital X anywhere in the flag drops the pair; a lower-case x or a '-' as the flag does
  // not. Among the intensities only a field that is exactly '-' is a place holder, so -5 stays a
  // number.
  const std::string flagged = "ID Name X0 Y0 F0";
  const std::string two_pairs = "ID Name X0 Y0 X1 Y1";
  expect_lines_read({
      {"X", flagged, "a b 1 2 X", {}, ""},
      {"XX", flagged, "a b 1 2 XX", {}, ""},
      {"X inside", flagged, "a b 1 2 aXb", {}, ""},
      {"lower-case x", flagged, "a b 1 2 x", {{1, 2}}, ""},
      {"ok", flagged, "a b 1 2 ok", {{1, 2}}, ""},
      {"place holder flag", flagged, "a b 1 2 -", {{1, 2}}, ""},
      {"place holder in the last column", two_pairs, "a b 1 2 3 -", {{1, 2}}, ""},
      {"place holder in X", two_pairs, "a b - 2 3 4", {{3, 4}}, ""},
      {"missing tokens are place holders", two_pairs, "a b 1 2 3", {{1, 2}}, ""},
      {"a negative value is no place holder",
       two_pairs,
       "a b -5 2 -0.5 4",
       {{-5, 2}, {-0.5f, 4}},
       ""},
  });
}

TEST(ReadExpressionData, ConvertsWholeFieldsToSinglePrecision) {
  // Range is judged after rounding to float. 3.4028235e38 lies slightly above FLT_MAX but rounds
  // to it and is accepted, and 1e-50 becomes 0 without an error.
  const std::string header = "ID Name X0 Y0";
  expect_lines_read({
      {"exponent", header, "a b 1e3 -3.5", {{1000, -3.5f}}, ""},
      {"rounded to single precision", header, "a b 0.1 19364.47", {{0.1f, 19364.47f}}, ""},
      {"just above the largest float rounds to it",
       header,
       "a b 3.4028235e38 1",
       {{FLT_MAX, 1}},
       ""},
      {"below the smallest float rounds to zero", header, "a b 1e-50 1", {{0, 1}}, ""},
  });
}

TEST(ReadExpressionData, RefusesAFieldThatIsNoFiniteIntensityNamingLineAndColumn) {
  // Columns count from 1 in these messages, so X0, the third field, is column 3. 1e39 fits a
  // double but not a float, while 1e400 fits neither; both get the same message. Spelling matters
  // for nan: lower case is refused here, while NaN is read as a missing value.
  const struct {
    const char* line;
    std::string message;
  } cases[] = {
      {"g a abc 1", "column 3 (X0): 'abc' is not a number"},
      {"g a 1 12.5abc", "column 4 (Y0): '12.5abc' is not a number"},
      {"g a 19364,47 1",
       "column 3 (X0): '19364,47' is not a number: write the decimal point as '.' (19364.47)"},
      {"g a nan 1", "column 3 (X0): 'nan' is not a finite number"},
      {"g a 1 -inf", "column 4 (Y0): '-inf' is not a finite number"},
      {"g a 1e39 1",
       "column 3 (X0): '1e39' is beyond the range of intensities (up to about 3.4e38)"},
      {"g a 1 1e400",
       "column 4 (Y0): '1e400' is beyond the range of intensities (up to about 3.4e38)"},
      {"g a -x 1", "column 3 (X0): '-x' is not a number"},
  };
  const ExpressionData earlier = Reading("ID Name X0 Y0\nold o 1 2\n").data;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    RecordingReporter reporter;
    ExpressionData data = earlier;
    // The bad line is line 5: the header, a comment, a good gene and a blank line come first.
    std::FILE* input =
        open_text(std::string("ID Name X0 Y0\n# about\nf b 1 2\n\n") + c.line + "\n");
    read_expression_data(reporter, input, data, nullptr, "exp.txt");
    std::fclose(input);
    EXPECT_EQ(reporter.verbose_log(), "Error: data file 'exp.txt', line 5, " + c.message + "\r\n");
    EXPECT_TRUE(reporter.stop_requested());
    expect_same_set(data, earlier);
  }
}

TEST(ReadExpressionData, ReadsNaNaNHashNaAsMissingAndSaysHowManyOnce) {
  RecordingReporter reporter;
  ExpressionData data;
  std::FILE* diagnostics = std::tmpfile();
  // NA, NaN and #N/A make the three noted values; the plain '-' in the last line is not counted.
  // The second line has a missing value in both pairs, (5, NaN) and (#N/A, 8), so it yields no
  // gene.
  std::FILE* input = open_text(
      "ID Name X0 Y0 X1 Y1\n"
      "a b NA 2 3 4\n"
      "c d 5 NaN #N/A 8\n"
      "e f 9 10 - 12\n");
  read_expression_data(reporter, input, data, diagnostics);
  std::fclose(input);
  EXPECT_EQ(read_stream(diagnostics), "");
  std::fclose(diagnostics);
  ASSERT_EQ(data.gene_count, 2);
  EXPECT_EQ(pairs_of(data, 0), (Pairs{{3, 4}}));
  EXPECT_EQ(data.gene_of_data_line, (std::vector<int>{0, -1, 1}));
  // The note is logged once for the whole file, ahead of the gene count.
  EXPECT_EQ(reporter.verbose_log(), missing_values_note(3) + "Found 2 genes\r\n");
  EXPECT_EQ(missing_values_note(3),
            "Note: 3 intensities written as NA, NaN, #N/A or an empty field were read as "
            "missing, like '-'\r\n");

  // Through an N column they are unexpected, like "-": noted and read as 0.
  const Reading through_n("ID Name N X0 Y0\na b 1 NA 2\n");
  // The missing X0 becomes 0 and the pair is kept, because N asked for one pair.
  EXPECT_EQ(pairs_of(through_n.data, 0), (Pairs{{0, 2}}));
  EXPECT_EQ(through_n.diagnostics, place_holder_message("a,b", 3));
}

TEST(ReadExpressionData, SplitsAtTabsOnlyWhenTheHeaderHoldsATab) {
  // As spreadsheets write it: an empty field keeps its place, a name may hold blanks.
  const Reading tabs(
      "ID\tName\tX0\tY0\tX1\tY1\r\n"
      "g1\t\"two words\"\t\t20\t30\t40\r\n"
      "g2\t\t 5 \t6\t7\t8\r\n");
  ASSERT_FALSE(tabs.reporter.stop_requested()) << tabs.reporter.verbose_log();
  // g1's empty X0 field makes its first pair incomplete and leaves (30, 40); if runs of tabs were
  // merged, 20 would slide into X0. g2 shows that blanks around a value are ignored.
  ASSERT_EQ(tabs.data.gene_count, 2);
  EXPECT_EQ(tabs.data.name_2, (std::vector<std::string>{"\"two words\"", ""}));
  EXPECT_EQ(pairs_of(tabs.data, 0), (Pairs{{30, 40}}));
  EXPECT_EQ(pairs_of(tabs.data, 1), (Pairs{{5, 6}, {7, 8}}));
  // Only g1's empty intensity is counted. g2's empty name is allowed and adds nothing to the note.
  EXPECT_EQ(tabs.reporter.verbose_log(), missing_values_note(1) + "Found 2 genes\r\n");

  // Without a tab in the header, runs of blanks and tabs separate as before.
  const Reading blanks("ID Name X0 Y0\ng1 a\t\t1 \t 2\n");
  EXPECT_EQ(pairs_of(blanks.data, 0), (Pairs{{1, 2}}));
}

TEST(ReadExpressionData, RefusesALineTooLongToHoldNamingIt) {
  // The limit itself is already too long: the data line case consists of exactly kMaxLineLength
  // characters and is refused.
  const std::string endless(kMaxLineLength, '7');
  const struct {
    const char* label;
    std::string content;
    int line;
  } cases[] = {
      {"a file without line ends", "ID Name X0 Y0 " + endless, 1},
      {"a data line", "ID Name X0 Y0\na b 1 2\n" + endless + "\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RecordingReporter reporter;
    ExpressionData data;
    std::FILE* input = open_text(c.content);
    read_expression_data(reporter, input, data, nullptr, "long.txt");
    std::fclose(input);
    EXPECT_EQ(reporter.verbose_log(), "Error: data file 'long.txt', line " +
                                          std::to_string(c.line) +
                                          ": 1000000 characters or more without a line end\r\n");
    EXPECT_EQ(data.gene_count, 0);
  }
}

TEST(ReadExpressionData, NumbersGenesWithoutGapsWhileEveryDataLineKeepsItsIndex) {
  Reading reading(
      "ID Name X0 Y0 X1 Y1\n"
      "a b 1 2 3 -\n"
      "c d - 2 3 -\n"
      "e f 5 6 7 8\n");
  const ExpressionData& data = reading.data;
  EXPECT_EQ(data.gene_count, 2);
  EXPECT_EQ(data.gene_of_data_line, (std::vector<int>{0, -1, 1}));
  EXPECT_EQ(data.data_line_of_gene, (std::vector<int>{0, 2}));
  // Gene 0 kept one pair, so gene 1 starts at index 1 and owns 5 and 7 in x_flat.
  EXPECT_EQ(data.replicate_offset, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(data.x_flat, (std::vector<float>{1, 5, 7}));
  EXPECT_EQ(data.y_flat, (std::vector<float>{2, 6, 8}));
  EXPECT_EQ(data.name_1, (std::vector<std::string>{"a", "e"}));
}

TEST(ReadExpressionData, PassesOverCommentAndBlankLinesWithoutShiftingIndices) {
  Reading reading(
      "ID Name X0 Y0\n"
      "# about the file\n"
      "\n"
      " \t\r\n"
      "  a b 1 2\n"
      "# between genes\n"
      "\n"
      "c d 3 4\n"
      " # x 5 6\n");
  const ExpressionData& data = reading.data;
  // The count covers all lines before the first data line: the header, one comment and two blank
  // lines. Comments and blanks between genes add to neither count.
  EXPECT_EQ(data.leading_line_count, 4);
  EXPECT_EQ(data.data_line_count, 3);
  EXPECT_EQ(data.gene_count, 3);
  EXPECT_EQ(data.data_line_of_gene, (std::vector<int>{0, 1, 2}));
  // The last line starts with a blank, so its '#' is an ordinary name and the line is a third
  // gene.
  EXPECT_EQ(data.name_1, (std::vector<std::string>{"a", "c", "#"}));
  EXPECT_EQ(data.x_flat, (std::vector<float>{1, 3, 5}));
  EXPECT_EQ(data.y_flat, (std::vector<float>{2, 4, 6}));
}

TEST(ReadExpressionData, ReportsFoundZeroGenesForAFileWithoutGenes) {
  // Finding no gene is a normal result, not an error, so no stop is requested. Without any data
  // line the leading count covers the whole file, which gives 4 for the header plus three comment
  // and blank lines. A data line whose only pair is incomplete still counts as a data line.
  const struct {
    const char* label;
    const char* content;
    int data_line_count;
    int leading_line_count;
  } cases[] = {
      {"header only", "ID Name X0 Y0\n", 0, 1},
      {"header without a line end", "ID Name X0 Y0", 0, 1},
      {"only comment and blank lines", "ID Name X0 Y0\n# c\n\n \t\n", 0, 4},
      {"a data line without a pair", "ID Name X0 Y0\na b - 2\n", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Reading reading(c.content);
    EXPECT_FALSE(reading.reporter.stop_requested());
    EXPECT_EQ(reading.data.gene_count, 0);
    EXPECT_EQ(reading.data.data_line_count, c.data_line_count);
    EXPECT_EQ(reading.data.leading_line_count, c.leading_line_count);
    EXPECT_EQ(reading.reporter.status(), "Status:\r\nFound 0 genes\r\n");
    EXPECT_EQ(reading.reporter.verbose_log(), "Found 0 genes\r\n");
  }
}

TEST(ReadExpressionData, ReadsTheSameDataWhateverTheLineEnds) {
  const std::vector<std::string> lines = {"ID Name X0 Y0 X1 Y1", "", "# note",
                                          "a b 1 2 3 4",         "", "c d 5 6 7 8"};
  // Cycles through `ends`, so with three kinds of line end and six lines each kind is used twice.
  // The empty strings in `lines` matter: with lone carriage returns, two in a row must still be
  // seen as a blank line.
  auto joined = [&lines](const std::vector<std::string>& ends) {
    std::string content;
    for (std::size_t k = 0; k < lines.size(); ++k) content += lines[k] + ends[k % ends.size()];
    return content;
  };
  const Reading reference(joined({"\n"}));
  ASSERT_EQ(reference.data.gene_count, 2);
  // Header, empty line and note come before the first data line. Losing a blank line under another
  // line end would change this count.
  ASSERT_EQ(reference.data.leading_line_count, 3);
  const struct {
    const char* label;
    std::string content;
  } cases[] = {
      {"carriage return and line feed", joined({"\r\n"})},
      {"lone carriage return", joined({"\r"})},
      {"mixed", joined({"\n", "\r\n", "\r"})},
      {"no final line end", joined({"\n"}).substr(0, joined({"\n"}).size() - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Reading reading(c.content);
    expect_same_set(reading.data, reference.data);
  }
}

TEST(ReadExpressionData, KeepsWholeNamesOnLinesLongerThanTenThousandBytes) {
  std::string header = "ID Name";
  std::string line = std::string(12000, 'n') + " b";
  // Each unused header token gets one value, so X0 and Y0 stay aligned with the final 1 and 2. The
  // 3000 tokens of seven characters put X0 more than 21000 bytes into the header.
  for (int column = 0; column < 3000; ++column) {
    header += " Unused";
    line += " 9";
  }
  header += " X0 Y0\n";
  line += " 1 2\n";
  ASSERT_GT(header.size(), 10000u);

  const Reading reading(header + line);
  ASSERT_EQ(reading.data.gene_count, 1);
  EXPECT_EQ(reading.data.name_1[0], std::string(12000, 'n'));
  EXPECT_EQ(pairs_of(reading.data, 0), (Pairs{{1, 2}}));
}

TEST(ReadExpressionData, KeepsMoreThanFiftyThousandGenes) {
  // Numbering starts at 0, so the last of the 50001 genes is g50000. Its X equals its number,
  // which shows that names and values still belong together at the end.
  constexpr int kGenes = 50001;
  std::string content = "ID Name X0 Y0\n";
  for (int gene = 0; gene < kGenes; ++gene) {
    content += "g" + std::to_string(gene) + " h " + std::to_string(gene) + " 1\n";
  }
  const Reading reading(content);
  ASSERT_EQ(reading.data.gene_count, kGenes);
  EXPECT_EQ(reading.data.data_line_count, kGenes);
  EXPECT_EQ(reading.data.name_1.back(), "g50000");
  EXPECT_EQ(pairs_of(reading.data, kGenes - 1), (Pairs{{50000, 1}}));
}

TEST(ReadExpressionData, ReadsAtMostAHundredPairs) {
  std::string header = "ID Name";
  std::string line = "a b";
  // The `<=` writes 101 pairs, numbered 0 to 100, one more than the reader takes. Pair 100 would
  // be (200, 201); the last one kept must be pair 99, (198, 199).
  for (int pair = 0; pair <= 100; ++pair) {
    header += " X" + std::to_string(pair) + " Y" + std::to_string(pair);
    line += " " + std::to_string(2 * pair) + " " + std::to_string(2 * pair + 1);
  }
  const Reading reading(header + "\n" + line + "\n");
  ASSERT_EQ(reading.data.gene_count, 1);
  ASSERT_EQ(reading.data.replicate_count[0], 100);
  EXPECT_EQ(pairs_of(reading.data, 0).back(), (Pair{198, 199}));
}

TEST(ReadExpressionData, NamesAMissingNameTokenEmptyAndNotesXBeforeY) {
  // N sits in the first column here, so the field "1" is both the first name and the pair count.
  // The line has no further fields: the second name is empty, and Y0 (column 1) and X0 (column 2)
  // are read as 0.
  const Reading reading("N Y0 X0\n1\n");
  ASSERT_EQ(reading.data.gene_count, 1);
  EXPECT_EQ(reading.data.name_1[0], "1");
  EXPECT_EQ(reading.data.name_2[0], "");
  EXPECT_EQ(pairs_of(reading.data, 0), (Pairs{{0, 0}}));
  // The X message comes first although Y0 stands further left in the header.
  EXPECT_EQ(reading.diagnostics, place_holder_message("1,", 2) + place_holder_message("1,", 1));
}

TEST(ReadExpressionData, RewindsTheStreamAndReplacesTheWholeSet) {
  const Reading earlier("ID Name X0 Y0 X1 Y1\na b 1 2 3 4\nc d 5 6 7 8\n");
  ExpressionData data = earlier.data;

  std::FILE* input = open_text("ID Name X0 Y0\ne f 9 10\n");
  // Leaves the stream at its end, where a read would find nothing, so the reader has to go back to
  // the start itself.
  std::fseek(input, 0, SEEK_END);
  RecordingReporter reporter;
  read_expression_data(reporter, input, data, nullptr);
  std::fclose(input);

  // The old set had two genes with two pairs each. Checking whole vectors shows that no old values
  // remain behind the new ones.
  EXPECT_EQ(data.gene_count, 1);
  EXPECT_EQ(data.replicate_count, std::vector<int>{1});
  EXPECT_EQ(data.replicate_offset, std::vector<std::size_t>{0});
  EXPECT_EQ(data.x_flat, std::vector<float>{9});
  EXPECT_EQ(data.y_flat, std::vector<float>{10});
  EXPECT_EQ(data.name_1, std::vector<std::string>{"e"});
  EXPECT_EQ(data.gene_of_data_line, std::vector<int>{0});
  EXPECT_EQ(data.data_line_count, 1);
}

TEST(ReadExpressionData, ReadsTheSwirlExperiment) {
  std::FILE* input = std::fopen(example_data_path("swirl/swirl_bgsub.txt").c_str(), "r");
  ASSERT_NE(input, nullptr);
  RecordingReporter reporter;
  ExpressionData data;
  read_expression_data(reporter, input, data, nullptr);
  std::fclose(input);

  // Must hold before the checks below index gene 8447, the last one. Four pairs for each of 8448
  // genes make 33792 entries in x_flat.
  ASSERT_EQ(data.gene_count, 8448);
  EXPECT_EQ(data.data_line_count, 8448);
  EXPECT_EQ(data.leading_line_count, 1);
  EXPECT_EQ(data.replicate_count, std::vector<int>(8448, 4));
  EXPECT_EQ(data.x_flat.size(), 4u * 8448u);
  EXPECT_EQ(data.name_1[0], "control");
  EXPECT_EQ(data.name_2[0], "geno1");
  // Exact comparison works because the reader and the float literals both round the same decimal
  // text to the nearest float.
  EXPECT_EQ(pairs_of(data, 0), (Pairs{{19364.47f, 21846.26f},
                                      {19103.77f, 16002.72f},
                                      {2813.16f, 2641.56f},
                                      {19833.65f, 14006.54f}}));
  EXPECT_EQ(data.name_1.back(), "fc24h12");
  EXPECT_EQ(data.name_2.back(), "27-P24");
  EXPECT_EQ(pairs_of(data, 8447), (Pairs{{5598.6f, 8472.857f},
                                         {7441.447f, 6659.355f},
                                         {4147.128f, 5508.686f},
                                         {4079.481f, 2310.456f}}));
  EXPECT_EQ(reporter.verbose_log(), "Found 8448 genes\r\n");
}

}  // namespace

TEST(ReadExpressionData, ReadsTheDyeOfXFromTheLineDirectlyAfterTheHeader) {
  const Reading with_dyes("ID Name X0 Y0 X1 Y1\n#dye-of-X:\tCy3\tCy5\na b 1 2 3 4\n");
  EXPECT_FALSE(with_dyes.reporter.stop_requested());
  // One dye per pair, in pair order: X0 is Cy3 and X1 is Cy5. The dye line also counts as a
  // leading line, next to the header.
  EXPECT_EQ(with_dyes.data.dye_of_x, (std::vector<Dye>{Dye::cy3, Dye::cy5}));
  EXPECT_EQ(with_dyes.data.leading_line_count, 2);
  EXPECT_EQ(with_dyes.data.gene_count, 1);

  // Further down it is a comment like any other, and says nothing about dyes.
  const Reading later("ID Name X0 Y0\n# note\n#dye-of-X: Cy3\na b 1 2\n");
  EXPECT_FALSE(later.reporter.stop_requested());
  EXPECT_TRUE(later.data.dye_of_x.empty());
}

TEST(ReadExpressionData, RefusesADyeLineThatDoesNotNameOneDyePerPair) {
  const Reading earlier("ID Name X0 Y0\na b 1 2\n");
  // The number of dyes is compared with the header's two pairs, and both too few and too many are
  // refused. "Cy3 red" has the right number and fails on the name instead. A line without any dye
  // has its own message, not "names 0 dyes".
  const struct {
    const char* dye_line;
    const char* message;
  } cases[] = {
      {"#dye-of-X: Cy3", "Error: the #dye-of-X: line names 1 dyes for 2 data pairs\r\n"},
      {"#dye-of-X: Cy3 Cy5 Cy3", "Error: the #dye-of-X: line names 3 dyes for 2 data pairs\r\n"},
      {"#dye-of-X: Cy3 red", "Error: the dye line names \"red\", which is neither Cy3 nor Cy5\r\n"},
      {"#dye-of-X:", "Error: the dye line names no dye\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dye_line);
    // The data line is valid and the set starts filled, so only the dye line can cause the stop,
    // and the old genes must still be there.
    Reading reading(std::string("ID Name X0 Y0 X1 Y1\n") + c.dye_line + "\na b 1 2 3 4\n",
                    earlier.data);
    EXPECT_TRUE(reading.reporter.stop_requested());
    EXPECT_EQ(reading.reporter.verbose_log(), c.message);
    expect_same_set(reading.data, earlier.data);
  }
}
