/*
 * Checks how the text of a significance output becomes rows, and how rows are ranked by lambda.
 * Both tests work on values in memory, so no program runs and no file is read.
 */
#include "cli/demo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Demo, ReadsTheLastFiveFieldsOfEveryGeneLineOfAnOutputFile) {
  // Only G1, G3 and G4 give rows: the header, the comment, the blank line and G2, which has dashes
  // for values, are passed over. Line ends and tabs vary on purpose.
  const std::string output =
      "ID Name X0 Y0      mu_X       mu_Y       lambda   muRATIO  T\r\n"
      "# a comment line\n"
      "G1 a 100 200     100.00     200.00     5.250000   -0.3010  -\n"
      "G2 b - - - \n"
      "\n"
      "G3 c\t1000 10    1000.00      10.00    12.500000    1.3724  T\n"
      "G4 d 5 5       5.00       5.00     0.000000    0.0000  -";
  const std::vector<SignificanceRow> rows = parse_significance_output(output);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].id, "G1");
  EXPECT_DOUBLE_EQ(rows[0].mu_x, 100.0);
  EXPECT_DOUBLE_EQ(rows[0].mu_y, 200.0);
  EXPECT_DOUBLE_EQ(rows[0].lambda, 5.25);
  EXPECT_DOUBLE_EQ(rows[0].mu_ratio, -0.301);
  EXPECT_EQ(rows[0].flag, '-');
  EXPECT_EQ(rows[1].id, "G3");
  EXPECT_EQ(rows[1].flag, 'T');
  EXPECT_EQ(rows[2].id, "G4");  // the last line needs no line end
}

TEST(Demo, RanksByLargestLambdaKeepingFileOrderForTies) {
  std::vector<SignificanceRow> rows;
  // The two 9.0s are G1 and G3, so G1 comes first; then 7.0 (G5) and 3.0 (G2).
  const double lambdas[] = {1.0, 9.0, 3.0, 9.0, 0.5, 7.0};
  for (int i = 0; i < 6; ++i) rows.push_back({"G" + std::to_string(i), 0, 0, lambdas[i], 0, '-'});
  const std::vector<SignificanceRow> top = top_by_lambda(rows, 4);
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[0].id, "G1");
  EXPECT_EQ(top[1].id, "G3");
  EXPECT_EQ(top[2].id, "G5");
  EXPECT_EQ(top[3].id, "G2");
  // Asking for more rows than there are returns them all.
  EXPECT_EQ(top_by_lambda(rows, 10).size(), 6u);
}
