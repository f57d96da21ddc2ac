/*
 * Checks the readers that turn a results table or DUK's output file into GeneResults, both
 * directly on text and through read_gene_results, which tells the two formats apart by content and
 * reports the kind. Each reader returns an empty string on success and otherwise a message that
 * names the problem, so the tests compare that string first and look at the genes afterwards. One
 * test closes the loop by reading back what write_results_table wrote.
 */
#include "results/read_gene_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "results/read_results_table.h"
#include "results/read_sig_results.h"
#include "statistics/results_table.h"
#include "support/test_files.h"

namespace {

// The stream is closed before the problem is returned, so a caller may stop at a failed assertion
// without leaking it.
std::string read_table_text(const std::string& text, GeneResults& results) {
  std::FILE* stream = open_text(text);
  const std::string problem = read_results_table(stream, results);
  std::fclose(stream);
  return problem;
}

std::string read_sig_text(const std::string& text, GeneResults& results) {
  std::FILE* stream = open_text(text);
  const std::string problem = read_sig_results(stream, results);
  std::fclose(stream);
  return problem;
}

// Thirteen columns, the number the field count message below refers to. Rows in the error cases
// must have as many fields, or they would fail on the count before reaching the value under test.
constexpr const char* kHeader =
    "ID\tName\tline\tn\tmu_X\tmu_Y\tAveExpr\tlogFC\tlambda\tP.Value\tadj.P.Val\tmuRATIO\t"
    "tempered\n";

}  // namespace

TEST(ReadResultsTable, ReadsEveryColumnOfTheTableWithNamesRWouldQuote) {
  GeneResults results;
  // Starts at the other kind, so the check below can only pass if the reader sets it.
  ResultsKind kind = ResultsKind::sig;
  ASSERT_EQ(read_gene_results(fixture_path("results/small.tsv"), results, &kind), "");
  EXPECT_EQ(kind, ResultsKind::table);
  ASSERT_EQ(results.genes.size(), 6u);
  EXPECT_TRUE(results.has_p_value);
  EXPECT_TRUE(results.has_adj_p_value);
  const GeneResult& first = results.genes[0];
  EXPECT_EQ(first.id, "g1");
  EXPECT_EQ(first.name, "BMP2");
  EXPECT_EQ(first.line, 2);
  EXPECT_EQ(first.pairs, 4);
  EXPECT_EQ(first.mu_x, 4000);
  EXPECT_EQ(first.mu_y, 1000);
  EXPECT_EQ(first.ave_expr, 11);
  EXPECT_EQ(first.log_fc, 2);
  EXPECT_EQ(first.lambda, 30.5);
  // Exact comparison works because the text and the literal stand for the same decimal and are
  // rounded to the same double.
  EXPECT_EQ(first.p_value, 1e-8);
  EXPECT_EQ(first.adj_p_value, 6e-8);
  EXPECT_EQ(first.mu_ratio, 0.6021);
  EXPECT_FALSE(first.tempered);
  EXPECT_EQ(results.genes[1].name, "Dlx3#2");
  EXPECT_EQ(results.genes[2].name, "it's \"quoted\"");
  EXPECT_EQ(results.genes[3].line, 6);  // the data file's line, not the table's
  EXPECT_TRUE(results.genes[3].tempered);
  // A missing value is kept as NaN and the gene stays in the list, so positions in genes still
  // match the rows.
  EXPECT_TRUE(std::isnan(results.genes[4].p_value));
  EXPECT_TRUE(std::isnan(results.genes[4].log_fc));
}

TEST(ReadResultsTable, DerivesLogFcAndAveExprFromTheMeansWhenTheColumnsAreMissing) {
  GeneResults results;
  // The rows end in "\r\n", so the last field, lambda, is only a number once the carriage return
  // is gone.
  ASSERT_EQ(read_table_text("ID\tName\tmu_X\tmu_Y\tlambda\r\na\tb\t400\t100\t2.5\r\n"
                            "c\td\t0\t100\t0\r\n",
                            results),
            "");
  ASSERT_EQ(results.genes.size(), 2u);
  EXPECT_FALSE(results.has_p_value);
  // log2(400 / 100) = 2, so the fold change is X over Y.
  EXPECT_DOUBLE_EQ(results.genes[0].log_fc, 2.0);
  // The average expression is the logarithm of the geometric mean: sqrt(400 * 100) = 200.
  EXPECT_DOUBLE_EQ(results.genes[0].ave_expr, std::log2(200.0));
  EXPECT_EQ(results.genes[0].line, 2);  // without a line column, the table's own line
  // Without a column n the number of pairs is unknown, and -1 marks that, since 0 could be taken
  // for a count.
  EXPECT_EQ(results.genes[0].pairs, -1);
  // A zero mean has no logarithm: NaN, never an infinity.
  EXPECT_TRUE(std::isnan(results.genes[1].log_fc));
  EXPECT_TRUE(std::isnan(results.genes[1].ave_expr));
}

TEST(ReadResultsTable, NamesTheLineAndTheProblemAndKeepsTheResultsUntouched) {
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {"", "the file is empty"},
      {"ID\tName\tmu_Y\tlambda\n", "line 1: no column mu_X in the header"},
      {std::string(kHeader) + "a\tb\t2\t4\t1\t2\t0\t-1\t3\t0.1\t0.2\t0\tFALSE\na\tb\t3\n",
       "line 3: 3 fields where the header has 13"},
      {std::string(kHeader) + "a\tb\t2\t4\tabc\t2\t0\t-1\t3\t0.1\t0.2\t0\tFALSE\n",
       "line 2: mu_X is 'abc', not a number"},
      {std::string(kHeader) + "a\tb\t2\t4\t1\t2\t0\t-1\t3\t0.1\t0.2\t0\tyes\n",
       "line 2: tempered is 'yes', not TRUE or FALSE"},
      {std::string(kHeader) + "a\t\"b\t2\n", "line 2: a quote is not closed"},
      {std::string(kHeader) + "a\tb\t2\t4\t1,5\t2\t0\t-1\t3\t0.1\t0.2\t0\tFALSE\n",
       "line 2: mu_X is '1,5', not a number"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    GeneResults results;
    results.genes.resize(1);
    EXPECT_EQ(read_table_text(row.text, results), row.problem);
    EXPECT_EQ(results.genes.size(), 1u);
  }
}

TEST(ReadSigResults, ReadsTheResultsDukAppendedToEveryGeneLine) {
  GeneResults results;
  ResultsKind kind = ResultsKind::table;
  ASSERT_EQ(read_gene_results(fixture_path("golden/small.sig"), results, &kind), "");
  EXPECT_EQ(kind, ResultsKind::sig);
  // This format has no p-values, and the flag tells callers so.
  EXPECT_FALSE(results.has_p_value);
  ASSERT_FALSE(results.genes.empty());
  const GeneResult& first = results.genes[0];
  EXPECT_EQ(first.id, "g0");
  EXPECT_EQ(first.name, "n0");
  EXPECT_EQ(first.line, 3);  // below the header and a comment line
  EXPECT_EQ(first.pairs, 3);
  EXPECT_EQ(first.mu_x, 480.28);
  EXPECT_EQ(first.mu_y, 434.69);
  EXPECT_EQ(first.lambda, 2.771713);
  EXPECT_EQ(first.mu_ratio, 0.0433);
  EXPECT_FALSE(first.tempered);
  // The output file holds only the two means, so both logarithms are derived from them, by the
  // same formulas as for a table without those columns.
  EXPECT_DOUBLE_EQ(first.log_fc, std::log2(480.28 / 434.69));
  EXPECT_DOUBLE_EQ(first.ave_expr, std::log2(std::sqrt(480.28 * 434.69)));
}

TEST(ReadSigResults, PassesOverCommentsBlankLinesAndLinesThatGaveNoGene) {
  GeneResults results;
  // Fields are separated by spaces or tabs, and the last line has no line end. The gene "a" has
  // dashes in place of data and results, so it yields no entry and no error.
  ASSERT_EQ(read_sig_text("ID Name X0 Y0      mu_X       mu_Y       lambda   muRATIO  T\r\n"
                          "# comment\n"
                          "a b - - - \n"
                          "\n"
                          "c d 10 20     10.00      20.00     0.500000   -0.3010  T\n"
                          "#x\n"
                          "e\tf\t30\t30     30.00      30.00     0.000000    0.0000  -",
                          results),
            "");
  ASSERT_EQ(results.genes.size(), 2u);
  EXPECT_EQ(results.genes[0].id, "c");
  EXPECT_EQ(results.genes[0].line, 5);
  EXPECT_TRUE(results.genes[0].tempered);
  EXPECT_EQ(results.genes[0].mu_ratio, -0.301);
  EXPECT_EQ(results.genes[1].name, "f");
  EXPECT_EQ(results.genes[1].line, 7);
  EXPECT_FALSE(results.genes[1].tempered);
}

TEST(ReadSigResults, NamesTheLineOfAGeneWhoseResultsCannotBeRead) {
  const std::string header = "ID Name X0 Y0      mu_X       mu_Y       lambda   muRATIO  T\n";
  // The results are located from the end of the line. In the last case a stray field makes ten
  // where the header has nine, and the fifth from the end, '4x', is still taken as mu_X. In the
  // case before it, the data value 2 and the mean 12345678.00 have run together, leaving eight
  // fields, which has to be refused because the two numbers cannot be told apart.
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {"ID Name X0 Y0\na b 1 2\n", "line 1: the header does not end in the columns of DUK"},
      {header + "a b 1 2 x\n", "line 2: too few fields for a gene and its results"},
      {header + "a b 1 2     1.00      2.00     0.500000   -0.3010  Q\n",
       "line 2: the line ends in 'Q', not T or -"},
      {header + "a b 1 212345678.00      2.00     0.500000   -0.3010  -\n",
       "line 2: fewer fields than the header: the results run into the data"},
      {header + "a b 1 2 3 4x      2.00     0.500000   -0.3010  -\n",
       "line 2: mu_X is '4x', not a number"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    GeneResults results;
    EXPECT_EQ(read_sig_text(row.text, results), row.problem);
  }
}

TEST(ReadGeneResults, RefusesAFileThatIsNeitherAndNamesIt) {
  TempDir dir;
  GeneResults results;
  // The header has gene and data columns but none of the results, so it fits neither format. The
  // kind argument is left out here, as it is optional.
  write_file(dir.file("data.txt"), "ID Name X0 Y0\na b 1 2\n");
  EXPECT_EQ(read_gene_results(dir.file("data.txt"), results),
            "'" + dir.file("data.txt") + "' is neither a results table nor DUK's output file");
  EXPECT_EQ(read_gene_results(dir.file("missing.tsv"), results),
            "'" + dir.file("missing.tsv") + "' cannot be opened");
  write_file(dir.file("empty.tsv"), "");
  // An empty file gets its own message, although it is also neither of the two formats.
  EXPECT_EQ(read_gene_results(dir.file("empty.tsv"), results),
            "'" + dir.file("empty.tsv") + "' is empty");
}

TEST(ReadResultsTable, ReadsBackWhatTheRunsTableWriterWrites) {
  std::vector<ResultsRow> rows(3);
  // The values follow the order of the row's members: id, name, line, pairs, both means, lambda,
  // both p-values, ratio and the tempered flag. The names hold quotes and a '#', which a reader
  // could take for the start of a comment.
  rows[0] = {"g1", "say \"hi\"", 2, 4, 4000.0, 1000.0, 30.5, 1e-8, 6e-8, 0.6021, false};
  rows[1] = {"g2", "it's#2", 5, 1, 0.0, 100.0, 1.5, 0.25, 0.5, -1.2, true};
  rows[2] = {"g3", "nan_p", 6, 3, 10.0, 10.0, 0.0, std::nan(""), std::nan(""), 0.0, false};
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  write_results_table(stream, rows);
  // Writing and reading share one stream, and C requires a reposition between them; without it the
  // reader would start at the end.
  std::rewind(stream);
  GeneResults results;
  ASSERT_EQ(read_results_table(stream, results), "");
  std::fclose(stream);
  ASSERT_EQ(results.genes.size(), 3u);
  EXPECT_EQ(results.genes[0].name, "say \"hi\"");
  EXPECT_EQ(results.genes[0].line, 2);
  EXPECT_EQ(results.genes[0].pairs, 4);
  EXPECT_EQ(results.genes[0].lambda, 30.5);
  EXPECT_EQ(results.genes[0].adj_p_value, 6e-8);
  // The row holds no fold change; it follows from the means, log2(4000 / 1000) = 2. The tolerance
  // leaves room for digits lost in the text.
  EXPECT_NEAR(results.genes[0].log_fc, 2.0, 1e-4);
  EXPECT_EQ(results.genes[1].name, "it's#2");
  EXPECT_TRUE(results.genes[1].tempered);
  EXPECT_TRUE(std::isnan(results.genes[1].log_fc));  // a zero mean has no logarithm
  EXPECT_TRUE(std::isnan(results.genes[2].p_value));
}
