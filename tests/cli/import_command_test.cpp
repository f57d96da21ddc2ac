/*
 * Runs the built orlo-duk with the import command in a fresh folder per test and judges it by exit
 * status, streams and files. Arguments that cannot be used end with status 2 and a pointer to the
 * help, while an import that fails on its slides ends with status 1 and leaves no data file. A
 * successful import is checked by its closing message and the first bytes of the file it wrote.
 */
#include "cli/import_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "support/test_files.h"

namespace {

// Gives SCOPED_TRACE the command as typed. The separator is empty while `text` is, so there is no
// leading space.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

TEST(ImportCommand, UsageErrorsNameTheFlagAsTypedAndItsValue) {
  TempDir dir;
  // The slide s.txt is not created, so a case passes only if its argument error is reported before
  // the slide is needed.
  write_file(dir.file("t.txt"), "FileName\tCy3\tCy5\ns.txt\tA\tB\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Bare "import" also lacks -o and --x, yet TARGETS is expected to be named. Messages repeat the
  // spelling used: "--output" in one case, "-o" in another.
  const Case cases[] = {
      {{"import"}, "TARGETS is required"},
      {{"import", "none.txt", "-o", "d.txt", "--x", "A"}, "TARGETS 'none.txt' does not exist"},
      {{"import", "t.txt", "--x", "A"}, "-o DATA is required: the data file to write"},
      {{"import", "t.txt", "-o", "d.txt"}, "--x SAMPLE is required"},
      {{"import", "t.txt", "--output", "", "--x", "A"}, "--output is empty"},
      {{"import", "t.txt", "-o", "t.txt", "--x", "A"},
       "-o 't.txt' is the same file as TARGETS; the import would overwrite it"},
      {{"import", "t.txt", "-o", "d.txt", "--x", "A", "--y", "A"},
       "--x and --y name the same sample 'A'"},
      {{"import", "t.txt", "-o", "d.txt", "--x", "A", "--normalize", "lowess"},
       "--normalize 'lowess' is not one of auto, none, median, loess, printtip-loess"},
      {{"import", "t.txt", "-o", "d.txt", "--x", "A", "--background", "morph"},
       "--background 'morph' is not one of subtract, none"},
      {{"import", "t.txt", "-o", "d.txt", "--x", "A", "--foreground", "max"},
       "--foreground 'max' is not one of median, mean"},
      {{"import", "t.txt", "-o", "d.txt", "--x", "A", "--gal", "no.gal"},
       "--gal 'no.gal' does not exist"},
      {{"import", "t.txt", "-o", "d.txt", "--x", "A", "--red-column", ""}, "--red-column is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.arguments));
    const CliResult result = run_orlo_duk(c.arguments, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("orlo-duk import --help"), std::string::npos) << result.err;
  }
}

TEST(ImportCommand, ImportsSwirlAndReportsAFailedImportWithStatusOne) {
  TempDir dir;
  const std::string targets = example_data_path("swirl/SwirlSample.txt");
  // The spelling --normalise works here as --normalize does above, and -q still leaves the
  // "Imported" line on standard error.
  const CliResult done = run_orlo_duk(
      {"import", targets, "--x", "wild type", "-o", "swirl.txt", "--normalise", "none", "-q"},
      dir.path());
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_NE(done.err.find("Imported 8448 spots, 4 pairs into swirl.txt\n"), std::string::npos)
      << done.err;
  // Four pairs give the columns X0 to Y3 and four entries after #dye-of-X, one per pair: the dye
  // that carried "wild type" on that slide.
  const std::string start =
      "ID Name X0 Y0 X1 Y1 X2 Y2 X3 Y3\n#dye-of-X:\tCy5\tCy3\tCy5\tCy3\ncontrol";
  EXPECT_EQ(read_file(dir.file("swirl.txt")).substr(0, start.size()), start);

  // The arguments are well formed, but no channel of the first slide carries "mutant", hence
  // status 1 and not 2.
  const CliResult failed =
      run_orlo_duk({"import", targets, "--x", "mutant", "-o", "m.txt"}, dir.path());
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("Error: Sample \"mutant\" for channel X is missing: slide "
                            "swirl.1.spot carries \"swirl\" (Cy3) and \"wild type\" (Cy5)\n"),
            std::string::npos)
      << failed.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("m.txt")));
}

TEST(ImportCommand, HelpExplainsSourcesNormalisationAndOutput) {
  TempDir dir;
  const std::string help = run_orlo_duk({"import", "--help"}, dir.path()).out;
  for (const char* needed :
       {"TARGETS", "FileName", "experiment Cy3", "--x", "--y", "--gal", "--background",
        "--normalise", "printtip-loess", "lowess", "F635 Median", "Rmean", "morphR", "--red-column",
        "--flags-column", "#dye-of-X:", "EXAMPLES", "Exit status"}) {
    EXPECT_NE(help.find(needed), std::string::npos) << needed;
  }
}

}  // namespace
