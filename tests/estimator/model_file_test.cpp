/*
 * Checks both directions of the model file: the exact text the writer produces, and what the
 * reader stores in a fit workspace or reports as a problem. The reader returns its problem as
 * text, empty on success, and otherwise acts through the workspace, where it sets the model and,
 * if a gene section follows, the means. The fixture gives the means negative marker values, so
 * each test can tell a stored mean from one left alone.
 */
#include "estimator/model_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/read_text_line.h"
#include "support/test_files.h"

namespace {

// A value as the reader stores it: the nearest single-precision value, widened.
double single(double value) { return static_cast<double>(static_cast<float>(value)); }

// Comparisons with this model are exact, so each value makes the same trip through single
// precision as in the reader: 0.1 becomes about 0.1000000015. The leading 0.0 is element 0, for
// which the file has no column; the five values fill elements 1 to 5.
ErrorModel as_read(double sigma_eps_x, double sigma_eps_y, double rho_eps, double sigma_del_x,
                   double sigma_del_y) {
  return {0.0,
          single(sigma_eps_x),
          single(sigma_eps_y),
          single(rho_eps),
          single(sigma_del_x),
          single(sigma_del_y)};
}

// Collects all that the writer puts into an initially empty stream. The stream is closed here, so
// callers only hold the text.
std::string written(const ErrorModel& model) {
  std::FILE* stream = open_text("");
  write_model_file(stream, model.data());
  std::string text = read_stream(stream);
  std::fclose(stream);
  return text;
}

// Three genes whose means start at values no file below writes, so a change shows.
class ModelFileReader : public ::testing::Test {
 protected:
  // Some tests call this again halfway to put the marker means and the data pointer back. It
  // leaves the model alone, so a test that needs a blank model must clear it itself.
  void SetUp() override {
    data_.gene_count = 3;
    ws_.data = &data_;
    ws_.mu_x = {-1.0f, -2.0f, -3.0f};
    ws_.mu_y = {-4.0f, -5.0f, -6.0f};
  }

  // For content the reader must accept: an empty return value means no problem. Tests of refused
  // files call read_model_file themselves to compare the message.
  void read(const std::string& content) {
    std::FILE* stream = open_text(content);
    EXPECT_EQ(read_model_file(stream, ws_), "");
    std::fclose(stream);
  }

  void expect_means(const std::vector<float>& mu_x, const std::vector<float>& mu_y) {
    EXPECT_EQ(ws_.mu_x, mu_x);
    EXPECT_EQ(ws_.mu_y, mu_y);
  }

  void expect_untouched_means() { expect_means({-1.0f, -2.0f, -3.0f}, {-4.0f, -5.0f, -6.0f}); }

  ExpressionData data_;
  FitWorkspace ws_;
};

constexpr const char* kTitles = "sig_eps_x sig_eps_y  rho_eps  sig_del_x  sig_del_y\n";

}  // namespace

TEST(ModelFileWriter, WritesTitlesAndAFiftyCharacterValueLine) {
  const std::string text = written({0.0, 0.3, 0.3, 0.9, 60.0, 60.0});
  // The columns are 9, 10, 9, 11 and 11 characters wide, which makes the 50 checked below.
  const std::string values = "  0.30000   0.30000  0.90000   60.00000   60.00000\n";
  EXPECT_EQ(text, std::string(kTitles) + values);
  EXPECT_EQ(values.size(), 50u + 1u);  // 50 characters and the line end
}

TEST(ModelFileWriter, WidensFieldsForLargeOrNegativeValuesInsteadOfCutting) {
  // Here 123.5 takes 10 characters instead of 9 and 123456.75 takes 14 instead of 11. The blanks
  // between the columns remain, so the reader can still tell the numbers apart.
  EXPECT_EQ(written({0.0, 123.5, -0.25, -1.0, 123456.75, -60.0}),
            std::string(kTitles) + " 123.50000  -0.25000 -1.00000  123456.75000  -60.00000\n");
}

TEST_F(ModelFileReader, ReadsBackWhatTheWriterWroteAndChangesNoMean) {
  // No value has more than five decimals, the number the writer prints, so the text loses nothing
  // and the only change is the rounding to single precision.
  const ErrorModel model{0.0, 0.12345, 0.23456, -0.5, 61.23456, 0.0002};
  read(written(model));
  EXPECT_EQ(ws_.model, as_read(0.12345, 0.23456, -0.5, 61.23456, 0.0002));
  expect_untouched_means();
}

TEST_F(ModelFileReader, ReplacesZeroAdditiveDeviationsButKeepsOtherZeros) {
  read(std::string(kTitles) + "  0.00000   0.00000  0.00000    0.00000    0.00000\n");
  // The replacement is compared as the double 0.0001, not as its single-precision neighbour, so it
  // must be put in after the widening.
  EXPECT_EQ(ws_.model, (ErrorModel{0.0, 0.0, 0.0, 0.0, 0.0001, 0.0001}));
}

TEST_F(ModelFileReader, FindsTheFiveValuesWhateverTheirLayoutAndLineEnds) {
  struct Case {
    const char* name;
    std::string content;
  };
  const std::vector<Case> cases = {
      {"one line", "titles\n0.1 0.2 0.3 40 50\n"},
      {"crlf", "titles\r\n0.1 0.2 0.3 40 50\r\n"},
      {"lone cr", "titles\r0.1 0.2 0.3 40 50\r"},
      {"spread over lines", "titles\n0.1\n0.2\n\n  0.3 40\n\t50\n"},
      {"spread, lone cr", "titles\r0.1\r0.2\r\r  0.3 40\r\t50\r"},
      {"extra text after the fifth", "titles\n0.1 0.2 0.3 40 50 objective 17.5\nmore\n"},
      {"no final line end", "titles\n0.1 0.2 0.3 40 50"},
      {"anything as the first line", "0.9 0.9 0.9 9 9\n0.1 0.2 0.3 40 50\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case expects the same five values, so without this reset a case that stored nothing
    // would pass on the result of the case before it.
    ws_.model = {};
    read(c.content);
    EXPECT_EQ(ws_.model, as_read(0.1, 0.2, 0.3, 40, 50));
    expect_untouched_means();
  }
}

TEST_F(ModelFileReader, RefusesAFileThatIsNoModelNamingTheParameter) {
  // The common tail of the messages about too few values. The count in front is of numbers read
  // before the first word that is not one: "0.1 0.2 abc 40 50" gives 2, although two more numbers
  // follow.
  const std::string fewer =
      " of the five parameters (sigma_eps_x sigma_eps_y rho_eps sigma_del_x sigma_del_y) after "
      "its first line";
  // The cases cover too few numbers, then values that are not finite, then values out of range.
  // 1e39 is a valid double but exceeds the single-precision maximum of about 3.4e38, so it is
  // reported as inf.
  const struct {
    const char* label;
    std::string content;
    std::string problem;
  } cases[] = {
      {"empty", "", "holds none" + fewer},
      {"titles only", "titles only\n", "holds none" + fewer},
      {"a data file", "ID Name X0 Y0\ng1 a 100 120\n", "holds none" + fewer},
      {"an output file", "ID Name X0 Y0      mu_X       mu_Y\ng1 a 1 2 1.00 2.00\n",
       "holds none" + fewer},
      {"three numbers", "titles\n0.1 0.2 0.3\n", "holds only 3" + fewer},
      {"a malformed third", "titles\n0.1 0.2 abc 40 50\n", "holds only 2" + fewer},
      {"nan", "titles\nnan 0.2 0.3 40 50\n", "sigma_eps_x is nan, not a finite number"},
      {"inf", "titles\n0.1 0.2 0.3 inf 50\n", "sigma_del_x is inf, not a finite number"},
      {"beyond single precision", "titles\n0.1 0.2 0.3 40 1e39\n",
       "sigma_del_y is inf, not a finite number"},
      {"negative sigma_eps_y", "titles\n0.1 -0.2 0.3 40 50\n",
       "sigma_eps_y is -0.2; a standard deviation cannot be negative"},
      {"negative sigma_del_x", "titles\n0.1 0.2 0.3 -40 50\n",
       "sigma_del_x is -40; a standard deviation cannot be negative"},
      {"rho_eps 2", "titles\n0.1 0.2 2 40 50\n",
       "rho_eps is 2; a correlation must lie between -1 and 1"},
      {"rho_eps below -1", "titles\n0.1 0.2 -1.0001 40 50\n",
       "rho_eps is -1.0001; a correlation must lie between -1 and 1"},
      {"no line ends", std::string(kMaxLineLength, '1'),
       "has a first line of 1000000 characters or more; it is not a model file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::FILE* stream = open_text(c.content);
    EXPECT_EQ(read_model_file(stream, ws_), c.problem);
    std::fclose(stream);
  }
  // The reader's problem is only the second half of a sentence; this function puts the file name
  // in front and the line end behind.
  EXPECT_EQ(model_file_message("a.mod", "holds none"), "Error: model file 'a.mod' holds none\r\n");
}

TEST_F(ModelFileReader, AcceptsBoundaryValuesOfAModel) {
  // A correlation of exactly -1 is what a fit near it is written as.
  std::FILE* stream = open_text("titles\n0 0 -1.00000 0 0\n");
  EXPECT_EQ(read_model_file(stream, ws_), "");
  std::fclose(stream);
  // Zero is accepted for every deviation, but only the two sigma_del values are replaced by
  // 0.0001.
  EXPECT_EQ(ws_.model, (ErrorModel{0.0, 0.0, 0.0, -1.0, 0.0001, 0.0001}));
}

TEST_F(ModelFileReader, SetsMeansFromASectionIntroducedByTheExactWordGene) {
  const std::vector<std::string> line_ends = {"\n", "\r\n", "\r"};
  for (const std::string& end : line_ends) {
    SCOPED_TRACE(testing::PrintToString(end));
    // Puts the marker means back; otherwise the second and third line ends would start with the
    // expected means already in place.
    SetUp();
    read("titles" + end + "0.1 0.2 0.3 40 50" + end + "objective 1234.5" + end + "gene mu_x mu_y" +
         end + "0 10.5 11" + end + "1 20 21" + end + "2 30 31.25" + end);
    EXPECT_EQ(ws_.model, as_read(0.1, 0.2, 0.3, 40, 50));
    // All these means are exact in binary, so they can be compared without a tolerance.
    expect_means({10.5f, 20.0f, 30.0f}, {11.0f, 21.0f, 31.25f});
  }
}

TEST_F(ModelFileReader, IgnoresASectionWhoseFirstWordIsNotExactlyGene) {
  for (const char* word : {"Gene", "genes", "GENE", "#gene"}) {
    SCOPED_TRACE(word);
    // The objective line is the one that gets skipped, so the word under test stands exactly where
    // "gene" would be recognised.
    read(std::string("titles\n0.1 0.2 0.3 40 50\nobjective\n") + word +
         " mu_x mu_y\n0 10 11\n1 20 21\n2 30 31\n");
    expect_untouched_means();
  }
}

TEST_F(ModelFileReader, TextAfterTheFifthValueUsesUpTheSkippedLine) {
  // The ignored line is the rest of line 2 here, so the objective line's first word is the one
  // compared with "gene" and the section is not recognised.
  read("titles\n0.1 0.2 0.3 40 50 extra\nobjective\ngene\n0 10 11\n1 20 21\n2 30 31\n");
  expect_untouched_means();
  // Without the objective line, the section follows the skipped rest of line 2.
  read("titles\n0.1 0.2 0.3 40 50 extra\ngene\n0 10 11\n1 20 21\n2 30 31\n");
  expect_means({10.0f, 20.0f, 30.0f}, {11.0f, 21.0f, 31.0f});
}

TEST_F(ModelFileReader, StopsTheGeneSectionAtItsEndOrAtTheFirstNonNumber) {
  // Only rows 0 and 1 are present, so the third gene keeps its markers and the short section is no
  // error.
  read("titles\n0.1 0.2 0.3 40 50\nobjective\ngene\n0 10 11\n1 20 21\n");
  expect_means({10.0f, 20.0f, -3.0f}, {11.0f, 21.0f, -6.0f});

  SetUp();
  read("titles\n0.1 0.2 0.3 40 50\nobjective\ngene\n0 10 11\n1 20 n/a\n2 30 31\n");
  // Each number is stored as soon as it is read, not row by row: 20 reaches mu_x before "n/a" ends
  // the section, while mu_y of the same gene keeps -5. The valid row after it is not read.
  expect_means({10.0f, 20.0f, -3.0f}, {11.0f, -5.0f, -6.0f});
}

TEST_F(ModelFileReader, NeverWritesBeyondTheMeansItWasGiven) {
  const std::string content =
      "titles\n0.1 0.2 0.3 40 50\nobjective\ngene\n0 10 11\n1 20 21\n2 30 31\n";
  // mu_x is now shorter than both the gene count and mu_y. Row 2 must then be dropped as a whole,
  // which is why mu_y keeps -6 although it has room for 31.
  ws_.mu_x = {-1.0f, -2.0f};
  read(content);
  expect_means({10.0f, 20.0f}, {11.0f, 21.0f, -6.0f});

  SetUp();
  // Without expression data the gene section changes no mean, but the five model values are still
  // stored.
  ws_.data = nullptr;
  read(content);
  EXPECT_EQ(ws_.model, as_read(0.1, 0.2, 0.3, 40, 50));
  expect_untouched_means();
}
