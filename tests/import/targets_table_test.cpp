/*
 * Checks how a targets table becomes a list of slides and how the dye carrying the channel X
 * sample is then found for each slide. Tables come from the example data or a temporary directory
 * and pass through read_targets_table, whose result feeds samples_of and dyes_of_x. Failures are
 * expected as ImportError with an exact message.
 */
#include "import/targets_table.h"

#include <gtest/gtest.h>

#include "import/import_error.h"
#include "support/test_files.h"

namespace {

TEST(TargetsTable, ReadsTheSwirlColumnsAndResolvesFilesBesideTheTable) {
  const std::string path = example_data_path("swirl/SwirlSample.txt");
  const TargetsTable targets = read_targets_table(path);
  // Fatal on mismatch, because the checks below index into slides.
  ASSERT_EQ(targets.slides.size(), 4u);
  EXPECT_EQ(targets.slides[1].file_as_written, "swirl.2.spot");
  EXPECT_EQ(targets.slides[1].path, example_data_path("swirl/swirl.2.spot"));
  EXPECT_EQ(targets.slides[1].cy3_sample, "wild type");
  EXPECT_EQ(targets.slides[1].cy5_sample, "swirl");
  EXPECT_EQ(samples_of(targets), (std::vector<std::string>{"swirl", "wild type"}));
  // One dye per slide, in table order: slides[1] has wild type on Cy3, so its entry is cy3. Taking
  // swirl as X flips every entry.
  EXPECT_EQ(dyes_of_x(targets, "wild type", ""),
            (std::vector<Dye>{Dye::cy5, Dye::cy3, Dye::cy5, Dye::cy3}));
  EXPECT_EQ(dyes_of_x(targets, "swirl", "wild type"),
            (std::vector<Dye>{Dye::cy3, Dye::cy5, Dye::cy3, Dye::cy5}));
}

TEST(TargetsTable, ReadsTheUsualColumnNamesAndAbsolutePaths) {
  TempDir dir;
  // Cy5 stands before Cy3 and after an unrelated column, so columns must be matched by header, not
  // position. The CRLF endings must not stick to the last field.
  write_file(dir.file("t.txt"),
             "Extra\tFileName\tCy5\tCy3\r\nq\t/abs/s1.gpr\tB\tA\r\n\r\nq\t\tB\tA\r\n");
  const TargetsTable targets = read_targets_table(dir.file("t.txt"));
  ASSERT_EQ(targets.slides.size(), 1u);  // the row without a file is skipped
  EXPECT_EQ(targets.slides[0].path, "/abs/s1.gpr");
  EXPECT_EQ(targets.slides[0].cy3_sample, "A");
  EXPECT_EQ(targets.slides[0].cy5_sample, "B");
}

TEST(TargetsTable, FailsWithTheFileAndTheMissingPiece) {
  struct Case {
    const char* content;
    const char* x;
    const char* y;
    const char* message;
  };
  // The first slide can settle Y: with X as "A", s1 (A, B) makes Y "B", so s2 (C, A) fails for
  // lacking "B".
  const Case cases[] = {
      {"File\tCy3\n", "A", "",
       "t.txt: the targets table has no Cy5 sample column (one of \"Cy5\", "
       "\"experiment Cy5\")"},
      {"Cy3\tCy5\n", "A", "",
       "t.txt: the targets table has no file column (one of \"FileName\", "
       "\"Names\", \"File\")"},
      {"File\tCy3\tCy5\n", "A", "", "t.txt: the targets table lists no slide"},
      {"File\tCy3\tCy5\ns1\tA\tB\ns2\tB\tC\n", "A", "",
       "Sample \"A\" for channel X is missing: slide s2 carries \"B\" (Cy3) and \"C\" (Cy5)"},
      {"File\tCy3\tCy5\ns1\tA\tB\ns2\tC\tA\n", "A", "",
       "Sample \"B\" for channel Y is missing: slide s2 carries \"C\" (Cy3) and \"A\" (Cy5)"},
      {"File\tCy3\tCy5\ns1\tA\tB\n", "A", "C",
       "Sample \"C\" for channel Y is missing: slide s1 carries \"A\" (Cy3) and \"B\" (Cy5)"},
      {"File\tCy3\tCy5\ns1\tA\tA\n", "A", "",
       "Sample \"A\" for channel Y is missing: slide s1 carries \"A\" (Cy3) and \"A\" (Cy5)"},
      {"File\tCy3\tCy5\ns1\tA\tB\n", "A", "A", "Channels X and Y name the same sample \"A\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    TempDir dir;
    write_file(dir.file("t.txt"), c.content);
    try {
      dyes_of_x(read_targets_table(dir.file("t.txt")), c.x, c.y);
      ADD_FAILURE() << "no failure";
    } catch (const ImportError& error) {
      // The message carries the bare file name, so it doesn't depend on the temporary directory.
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
