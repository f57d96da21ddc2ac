// The results table of "orlo-duk run": where it goes, what its rows say, and that R reads it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Six genes with awkward names, a comment line and a line without a usable pair between them,
// so that the line numbers of the table are not the gene numbers plus one.
std::string awkward_data_text() {
  return "ID Name X0 Y0 X1 Y1 X2 Y2\n"
         "g1 a#b 100 110 120 95 105 112\n"
         "it's b 1000 2100 1100 1900 950 2050\n"
         "# a comment between genes\n"
         "g3 say\"hi\" 5000 5200 4800 4700 5100 5300\n"
         "none - - - - - - -\n"
         "\"q\" x'y\"z# 300 310 280 330 320 290\n"
         "g5 e 20000 9000 21000 11000 19000 10000\n"
         "g6 f 700 650 720 690 710 640\n";
}

// ORLO stops after a few iterations: the tests are about the table, not the fit.
const char* const kFewIterations[] = {"--tolerance", "1e9"};

// Empty parts in the middle are kept, but nothing follows a final separator: "a\nb\n" gives two
// parts, not three. A file that ends in a line end therefore has as many parts as lines, and an
// empty last field would be missing from the count.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

// Walks back from the end past blank lines and the closing "Execution Complete.", to reach the
// line with the gene count whether or not the closing line is printed. Returns an empty string
// when nothing else is left.
std::string last_line(const std::string& text) {
  const std::vector<std::string> lines = split(text, '\n');
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (!it->empty() && *it != "Execution Complete.") return *it;
  return {};
}

TEST(CliResultsTable, SitsBesideTheOutputWithOneRowPerGeneInFileOrder) {
  TempDir dir;
  write_file(dir.file("data.txt"), awkward_data_text());
  const CliResult result =
      run_orlo_duk({"run", "data.txt", kFewIterations[0], kFewIterations[1]}, dir.path());
  ASSERT_EQ(result.status, 0) << result.err;

  // Without --table the name comes from DATA, with .tsv in place of .txt. Seven lines are the
  // header and six genes: the comment and "none" get no row.
  const std::vector<std::string> lines = split(read_file(dir.file("data.tsv")), '\n');
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0],
            "ID\tName\tline\tn\tmu_X\tmu_Y\tAveExpr\tlogFC\tlambda\tP.Value\tadj.P.Val\tmuRATIO\t"
            "tempered");
  // ID, Name and line as they stand in the file. A field with a double quote is wrapped in quotes
  // and its own are doubled, so say"hi" becomes "say""hi""". An apostrophe or a # alone needs no
  // quoting, so it's and a#b stay bare.
  const std::vector<std::vector<std::string>> expected = {{"g1", "a#b", "2"},
                                                          {"it's", "b", "3"},
                                                          {"g3", "\"say\"\"hi\"\"\"", "5"},
                                                          {"\"\"\"q\"\"\"", "\"x'y\"\"z#\"", "7"},
                                                          {"g5", "e", "8"},
                                                          {"g6", "f", "9"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(lines[i + 1]);
    // This split knows nothing of quoting; it is enough because no name in the data holds a tab.
    const std::vector<std::string> fields = split(lines[i + 1], '\t');
    ASSERT_EQ(fields.size(), 13u);
    EXPECT_EQ(fields[0], expected[i][0]);
    EXPECT_EQ(fields[1], expected[i][1]);
    EXPECT_EQ(fields[2], expected[i][2]);
    // All three pairs of each gene are usable.
    EXPECT_EQ(fields[3], "3");
  }
  // No --p-values was given, and these three pairs end up with the moderated method. The number of
  // genes is left open, as it depends on the fit.
  EXPECT_NE(last_line(result.err).find(" genes at adj.P.Val <= 0.05 (p-values: moderated)"),
            std::string::npos)
      << result.err;
}

TEST(CliResultsTable, GoesWhereTableSaysIsSkippedByNoTableAndNamesTheMethodInTheLog) {
  TempDir dir;
  write_file(dir.file("data.txt"), awkward_data_text());

  // This run must come first: it also fits the model and writes data.mod, which the --no-orlo run
  // below uses instead of fitting one.
  const CliResult named =
      run_orlo_duk({"run", "data.txt", "--table", "genes.tsv", "--p-values", "chisq"}, dir.path());
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "genes.tsv"));
  // --table replaces the default name and does not add a second copy.
  EXPECT_FALSE(fs::exists(dir.path() / "data.tsv"));
  EXPECT_TRUE(last_line(named.err).ends_with(" genes at adj.P.Val <= 0.05 (p-values: chisq)"))
      << named.err;

  const CliResult skipped =
      run_orlo_duk({"run", "data.txt", "--no-orlo", "--no-table"}, dir.path());
  ASSERT_EQ(skipped.status, 0) << skipped.err;
  // data.tsv was absent after the first run, so finding it here would mean that --no-table had
  // been ignored.
  EXPECT_FALSE(fs::exists(dir.path() / "data.tsv"));
  // The count closes the log also without a table.
  EXPECT_NE(last_line(skipped.err).find(" genes at adj.P.Val <= 0.05 (p-values: "),
            std::string::npos)
      << skipped.err;
}

TEST(CliResultsTable, RejectsAnUnknownMethodAndATableThatWouldOverwriteAnInput) {
  TempDir dir;
  write_file(dir.file("data.txt"), awkward_data_text());
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Messages are compared as beginnings. The first stops before the list of methods, so a new
  // method does not break the test; the other two run to their line end.
  const std::vector<Case> cases = {
      {{"run", "data.txt", "--p-values", "exact"},
       "orlo-duk run: --p-values 'exact' is not a method; the methods are "},
      {{"run", "data.txt", "--table", "data.txt"},
       "orlo-duk run: --table 'data.txt' is the same file as DATA; the results table would "
       "overwrite it\n"},
      {{"run", "data.txt", "--table", "x.tsv", "--no-table"},
       "orlo-duk run: --table and --no-table exclude each other\n"},
  };
  for (const Case& c : cases) {
    // The last argument differs from case to case, so it is enough to tell them apart.
    SCOPED_TRACE(c.arguments.back());
    const CliResult result = run_orlo_duk(c.arguments, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
  }
  // A rejected command must not have started the analysis, so there is no DUK output either.
  EXPECT_FALSE(fs::exists(dir.path() / "data.sig"));
}

// The p-value methods only add the table: DUK's output and the model file are the same bytes
// whichever method runs, the exchange method (which auto takes on these 8 dye-swapped pairs)
// included.
TEST(CliResultsTable, EveryMethodLeavesTheOutputAndTheModelByteForByte) {
  TempDir dir;
  // The fixed seed gives the same data on each run of the test.
  ASSERT_EQ(run_orlo_duk({"simulate", "data.txt", "--genes", "150", "--replicates", "8",
                          "--dye-swaps", "--seed", "5"},
                         dir.path())
                .status,
            0);
  // Fits the model once and stops before DUK. The runs below pass --no-orlo, so all of them start
  // from this one model and can differ only by the method.
  ASSERT_EQ(run_orlo_duk({"run", "data.txt", "--no-duk", "-q"}, dir.path()).status, 0);
  const std::string model = read_file(dir.file("data.mod"));
  std::string reference_output;
  // The loop variable is a std::string, not a const char*, so that method + ".sig" joins text.
  for (const std::string method : {"chisq", "moderated", "exchange", "auto"}) {
    SCOPED_TRACE(method);
    const CliResult result = run_orlo_duk({"run", "data.txt", "--no-orlo", "-o", method + ".sig",
                                           "--table", method + ".tsv", "--p-values", method},
                                          dir.path());
    ASSERT_EQ(result.status, 0) << result.err;
    // The log names the method that ran, not the one asked for: "auto" is reported as "exchange"
    // on this data.
    const std::string used = method == "auto" ? "exchange" : method;
    EXPECT_TRUE(last_line(result.err).ends_with("(p-values: " + used + ")")) << result.err;
    const std::string output = read_file(dir.file(method + ".sig"));
    // The first method, chisq, sets the reference, and the later ones are compared with it.
    if (reference_output.empty()) reference_output = output;
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing both files in full.
    EXPECT_TRUE(output == reference_output);
    EXPECT_TRUE(read_file(dir.file("data.mod")) == model);
  }
}

// R is the program most users read the table with: read.delim must give the column names, the
// gene names exactly, and numeric columns, whatever the names hold.
TEST(CliResultsTable, ReadsIntoRWithItsNamesAndNumericColumns) {
  // The shell's exit status tells whether Rscript can be found; without it the test is skipped,
  // not failed.
  if (std::system("command -v Rscript >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Rscript is not installed (Debian package r-base-core); the table is not "
                    "checked with R";
  TempDir dir;
  write_file(dir.file("data.txt"), awkward_data_text());
  const CliResult result =
      run_orlo_duk({"run", "data.txt", "-q", kFewIterations[0], kFewIterations[1]}, dir.path());
  ASSERT_EQ(result.status, 0) << result.err;

  // These two files hold the names raw, one per line in gene order. readLines does no unquoting,
  // so they show what read.delim has to recover from the quoted table, with no need to escape the
  // names in R code.
  write_file(dir.file("ids.txt"), "g1\nit's\ng3\n\"q\"\ng5\ng6\n");
  write_file(dir.file("names.txt"), "a#b\nb\nsay\"hi\"\nx'y\"z#\ne\nf\n");
  // A failed stopifnot or a stop ends Rscript with a nonzero status, which is all the test looks
  // at. The line numbers carry an L because identical also compares types: they must be read as
  // integers. The raw string ends at the first closing parenthesis followed by a double quote, so
  // the script must not contain that pair.
  write_file(dir.file("check.R"), R"(
t <- read.delim("data.tsv")
stopifnot(identical(names(t), c("ID", "Name", "line", "n", "mu_X", "mu_Y", "AveExpr", "logFC",
                                "lambda", "P.Value", "adj.P.Val", "muRATIO", "tempered")))
stopifnot(nrow(t) == 6)
stopifnot(identical(as.character(t$ID), readLines("ids.txt")))
stopifnot(identical(as.character(t$Name), readLines("names.txt")))
stopifnot(identical(t$line, c(2L, 3L, 5L, 7L, 8L, 9L)))
stopifnot(is.integer(t$n))
for (column in c("mu_X", "mu_Y", "AveExpr", "logFC", "lambda", "P.Value", "adj.P.Val",
                 "muRATIO"))
  if (!is.numeric(t[[column]])) stop(column, " is not numeric")
stopifnot(is.logical(t$tempered))
stopifnot(all(t$P.Value >= 0 & t$P.Value <= 1), all(t$adj.P.Val >= t$P.Value))
)");
  // The script names its files without a folder, hence the cd. --vanilla keeps the user's R
  // profile and saved workspace from changing the result, and r.log collects both streams to
  // explain a failure.
  const std::string command =
      "cd '" + dir.path().string() + "' && Rscript --vanilla check.R > r.log 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << read_file(dir.file("r.log"));
}

}  // namespace

namespace {

// Looks for single words, not sentences, so the help can be reworded freely. The words are split
// by where a user would look: the methods under run, the table's columns in the program's own
// help, and the families of simulated data under simulate.
TEST(CliResultsTable, HelpExplainsTheTableTheMethodsAndTheFamiliesOffTheModel) {
  TempDir dir;
  const CliResult run_help = run_orlo_duk({"run", "--help"}, dir.path());
  ASSERT_EQ(run_help.status, 0);
  for (const char* word : {"--table", "--no-table", "--p-values", "auto", "moderated", "exchange",
                           "chisq", "#dye-of-X:", "adj.P.Val"})
    EXPECT_NE(run_help.out.find(word), std::string::npos) << word;
  const CliResult program_help = run_orlo_duk({"--help"}, dir.path());
  for (const char* word : {"RESULTS TABLE", "AveExpr", "logFC", "P.Value", "tempered", ".tsv"})
    EXPECT_NE(program_help.out.find(word), std::string::npos) << word;
  const CliResult simulate_help = run_orlo_duk({"simulate", "--help"}, dir.path());
  for (const char* word : {"--family", "log-variance", "--d0", "--s0", "--t-df", "--dye-swaps"})
    EXPECT_NE(simulate_help.out.find(word), std::string::npos) << word;
}

}  // namespace
