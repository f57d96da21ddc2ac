/*
 * Writes rows to a temporary stream, reads the text back and compares it byte for byte with the
 * expected table. This pins the column order, the number of decimals, the NA rules and the quoting
 * of names, so a change to any of them shows up here.
 */
#include "statistics/results_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace {

std::string table_text(const std::vector<ResultsRow>& rows) {
  std::FILE* stream = std::tmpfile();
  write_results_table(stream, rows);
  const std::string text = read_stream(stream);
  std::fclose(stream);
  return text;
}

TEST(ResultsTable, WritesTheHeaderAndOneTabSeparatedLinePerGene) {
  // AveExpr and logFC are not in the row but derived from the two means. Here log2 of 2000 and 500
  // is 10.9658 and 8.9658, whose average is 9.9658 and whose difference is 2.
  ResultsRow plain{"G1", "geneA", 2, 4, 2000.0, 500.0, 31.25, 1.5e-8, 3e-7, 0.6021, false};
  ResultsRow tempered{"G2", "geneB", 4, 3, 8.0, 2.0, 0.5, 0.48, 1.0, 0.125, true};
  EXPECT_EQ(table_text({plain, tempered}),
            "ID\tName\tline\tn\tmu_X\tmu_Y\tAveExpr\tlogFC\tlambda\tP.Value\tadj.P.Val\tmuRATIO\t"
            "tempered\n"
            "G1\tgeneA\t2\t4\t2000.00\t500.00\t9.9658\t2.0000\t31.250000\t1.5e-08\t3e-07\t0.6021\t"
            "FALSE\n"
            "G2\tgeneB\t4\t3\t8.00\t2.00\t2.0000\t2.0000\t0.500000\t0.48\t1\t0.1250\tTRUE\n");
}

TEST(ResultsTable, WritesNAWhereALogarithmOrAPValueDoesNotExist) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    ResultsRow row;
    const char* expected_line;
  };
  // A zero mean has no logarithm, so one is enough to make both derived columns NA. The last case
  // shows that a missing p-value leaves them alone: means of 4 and 4 still give 2 and 0.
  const std::vector<Case> cases = {
      {"zero Y mean",
       {"a", "b", 7, 2, 5.0, 0.0, 12.0, 0.01, 0.02, 0.5, true},
       "a\tb\t7\t2\t5.00\t0.00\tNA\tNA\t12.000000\t0.01\t0.02\t0.5000\tTRUE\n"},
      {"both means zero",
       {"a", "b", 7, 2, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, false},
       "a\tb\t7\t2\t0.00\t0.00\tNA\tNA\t0.000000\t1\t1\t0.0000\tFALSE\n"},
      {"no p-value",
       {"a", "b", 7, 1, 4.0, 4.0, 0.0, nan, nan, 0.0, false},
       "a\tb\t7\t1\t4.00\t4.00\t2.0000\t0.0000\t0.000000\tNA\tNA\t0.0000\tFALSE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(table_text({c.row}), std::string(kResultsTableHeader) + c.expected_line);
  }
}

TEST(ResultsTable, QuotesOnlyNamesThatHoldADoubleQuoteAndDoublesTheQuote) {
  EXPECT_EQ(table_name_field("plain"), "plain");
  EXPECT_EQ(table_name_field("a#b"), "a#b");
  EXPECT_EQ(table_name_field("it's"), "it's");
  EXPECT_EQ(table_name_field("say\"hi\""), "\"say\"\"hi\"\"\"");
  // A lone quote becomes four: the doubled quote inside and one at each end.
  EXPECT_EQ(table_name_field("\""), "\"\"\"\"");
}

}  // namespace
