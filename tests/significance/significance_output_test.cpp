#include "significance/significance_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "numeric/numeric_fatal.h"
#include "support/test_files.h"

namespace {

constexpr const char* kTitles = "      mu_X       mu_Y       lambda   muRATIO  T\n";

// The lines of a text, each with its "\n" (a "\r" stays inside its line, shown escaped).
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    const auto stop = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, stop - start));
    start = stop;
  }
  return lines;
}

std::string escaped(const std::string& line) {
  std::string shown;
  for (char c : line) {
    switch (c) {
      case '\r':
        shown += "\\r";
        break;
      case '\n':
        shown += "\\n";
        break;
      case '\t':
        shown += "\\t";
        break;
      default:
        shown += c;
    }
  }
  return shown;
}

// Whole-output comparison that names the first line that differs.
void expect_same_text(const std::string& actual, const std::string& expected) {
  const auto actual_lines = split_lines(actual);
  const auto expected_lines = split_lines(expected);
  for (std::size_t i = 0; i < std::max(actual_lines.size(), expected_lines.size()); ++i) {
    const std::string got = i < actual_lines.size() ? actual_lines[i] : "<missing>";
    const std::string want = i < expected_lines.size() ? expected_lines[i] : "<missing>";
    if (got != want) {
      ADD_FAILURE() << "first difference at line " << i + 1 << "\n  expected: \"" << escaped(want)
                    << "\"\n  actual:   \"" << escaped(got) << "\"";
      return;
    }
  }
}

std::string ratio_fields(const TemperedRatio& ratio) {
  char text[64];
  std::snprintf(text, sizeof text, "%10.4f  %c", ratio.value, ratio.flag);
  return text;
}

// One gene per entry, all with the same sigma_del of 60 unless a test changes it.
struct Gene {
  float mu_x;
  float mu_y;
  double lambda;
  int replicates;
};

class SignificanceOutput : public ::testing::Test {
 protected:
  void set_genes(const std::vector<Gene>& genes, std::vector<int> gene_of_data_line,
                 int leading_line_count) {
    data_ = ExpressionData{};
    ws_ = FitWorkspace{};
    lambda_.clear();
    data_.gene_count = static_cast<int>(genes.size());
    for (const Gene& gene : genes) {
      data_.replicate_count.push_back(gene.replicates);
      ws_.mu_x.push_back(gene.mu_x);
      ws_.mu_y.push_back(gene.mu_y);
      lambda_.push_back(gene.lambda);
    }
    data_.data_line_count = static_cast<int>(gene_of_data_line.size());
    data_.gene_of_data_line = std::move(gene_of_data_line);
    data_.leading_line_count = leading_line_count;
    ws_.data = &data_;
    ws_.model = {0.0, 0.1, 0.1, 0.5, 60.0, 60.0};
  }

  // Runs the writer over `input`; the output and the diagnostics land in output_ and
  // diagnostics_, and the streams are read only after the call, so a writer that closed them
  // would fail here.
  int write(const std::string& input) {
    std::FILE* in = open_text(input);
    std::FILE* out = open_text("");
    std::FILE* diagnostics = open_text("");
    std::fseek(in, 0, SEEK_END);  // the writer must rewind for itself
    const int tempered = write_significance_output(in, out, data_, ws_, lambda_, diagnostics);
    output_ = read_stream(out);
    diagnostics_ = read_stream(diagnostics);
    std::fclose(in);
    std::fclose(out);
    std::fclose(diagnostics);
    return tempered;
  }

  ExpressionData data_;
  FitWorkspace ws_;
  std::vector<double> lambda_;
  std::string output_;
  std::string diagnostics_;
};

}  // namespace

TEST(TemperedLogRatio, MatchesTheWorkedTableAndTheNoiseFloorCases) {
  // sigma_del 60 and three replicates: each level is 60 / sqrt(2), and s = sqrt((sx^2+sy^2)/2).
  const float level = 60.0f / std::sqrt(2.0f);
  const float s = std::sqrt((level * level + level * level) / 2.0f);
  struct Case {
    float x, y, sx, sy;
    const char* fields;
  };
  const std::vector<Case> cases = {
      {1000, 10, s, s, "    1.3724  T"},
      {10, 1000, s, s, "   -1.3724  T"},
      {500, 400, s, s, "    0.0969  -"},
      {30, 20, s, s, "    0.0000  T"},
      {0, 0, s, s, "    0.0000  -"},
      // Unequal levels: the floor |log10(sx/sy)| = 2 keeps this ratio from being tempered to 1.
      {1000, 10, 1, 100, "    2.0000  -"},
      // A zero level disables the floor, so the raised ratio log10(1000/100) caps it.
      {1000, 10, 0, 100, "    1.0000  T"},
      {10, 1000, 100, 0, "   -1.0000  T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " / " << c.y << " levels " << c.sx << ", " << c.sy);
    EXPECT_EQ(ratio_fields(tempered_log_ratio(c.x, c.y, c.sx, c.sy)), c.fields);
  }
}

TEST(TemperedLogRatio, ThrowsTheNoConditionsMessageForMeansThatDoNotCompare) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  try {
    tempered_log_ratio(nan, 10.0f, 42.0f, 42.0f);
    FAIL() << "expected NumericFatal";
  } catch (const NumericFatal& fatal) {
    EXPECT_EQ(fatal.message(), "Error: No conditions were met");
    EXPECT_EQ(fatal.console_text(), "Error: No conditions were met\n");
  }
}

TEST_F(SignificanceOutput, AppendsEachGenesResultsToItsOwnLine) {
  set_genes({{1000, 10, 0.0, 3},
             {10, 1000, 250.5, 3},
             {500, 400, 1234567.125, 3},
             {30, 20, 3.25, 3},
             {0, 0, 0.5, 3},
             {50, 1000, 12.345678, 1}},
            {0, 1, -1, 2, 3, 4, 5}, 3);
  const std::string input =
      "ID Name X0 Y0 X1 Y1 X2 Y2\r\n"
      "# made by hand\r\n"
      "\r\n"
      "g1 a 1000 10\n"
      "g2 b 10 1000\n"
      "# between\r\n"
      "g3 c - -\n"
      "  \t\n"
      "g4 d 500 400\n"
      "g5 e 30 20\r\n"
      "g6 f 0 0\n"
      "g7 h 50 1000";
  const int tempered = write(input);

  // g7 has one replicate, so its noise level is 60 itself: with 60 / sqrt(n - 1) it would read
  // "   -1.3010  -".
  expect_same_text(output_, std::string("ID Name X0 Y0 X1 Y1 X2 Y2") + kTitles +
                                "# made by hand\n"
                                "\n"
                                "g1 a 1000 10   1000.00      10.00     0.000000    1.3724  T\n"
                                "g2 b 10 1000     10.00    1000.00   250.500000   -1.3724  T\n"
                                "# between\r\n"
                                "g3 c - - - \n"
                                "  \t\n"
                                "g4 d 500 400    500.00     400.00 1234567.125000    0.0969  -\n"
                                "g5 e 30 20     30.00      20.00     3.250000    0.0000  T\n"
                                "g6 f 0 0      0.00       0.00     0.500000    0.0000  -\n"
                                "g7 h 50 1000     50.00    1000.00    12.345678   -1.2218  T\n");

  // The header's column titles end in "  T\n" as well, so the count starts after it.
  const auto lines = split_lines(output_);
  int flags = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) flags += lines[i].ends_with("  T\n") ? 1 : 0;
  EXPECT_EQ(tempered, 4);
  EXPECT_EQ(tempered, flags);
  EXPECT_EQ(diagnostics_, "For display in output file, 4 log ratios were tempered\n\n");
}

TEST_F(SignificanceOutput, TreatsHeaderAndLeadingLineEndsAsWrittenButCopiesLaterOnesUnchanged) {
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(escaped(end));
    set_genes({{1000, 10, 0.0, 3}}, {0}, 2);
    write("ID Name X0 Y0" + end + "# lead" + end + "g1 a 1000 10" + end + "# mid" + end + "\t" +
          end);
    const std::string leading_end = end == "\r\n" ? "\n" : end;
    const std::string result_line = "g1 a 1000 10   1000.00      10.00     0.000000    1.3724  T\n";
    expect_same_text(output_, "ID Name X0 Y0" + std::string(kTitles) + "# lead" + leading_end +
                                  result_line + "# mid" + end + "\t" + end);
  }
}

TEST_F(SignificanceOutput, GivesNoResultToDataLinesOutsideTheBookkeeping) {
  // Line 2 lies beyond gene_of_data_line; line 1 names a gene beyond the per-gene arrays.
  set_genes({{500, 400, 1.0, 2}}, {0, 7}, 1);
  const int tempered = write("ID Name X0 Y0\ng1 a 500 400\ng2 b 1 2\ng3 c 3 4\n");
  expect_same_text(output_, std::string("ID Name X0 Y0") + kTitles +
                                "g1 a 500 400    500.00     400.00     1.000000    0.0969  -\n"
                                "g2 b 1 2 - \n"
                                "g3 c 3 4 - \n");
  EXPECT_EQ(tempered, 0);
  EXPECT_EQ(diagnostics_, "For display in output file, 0 log ratios were tempered\n\n");
}
