// "orlo-duk plot" run as a user runs it, in a fresh folder without a display: the built
// orlo-duk, which checks the options and hands the drawing to orlo-duk-plot beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"
#include "support/test_files.h"

namespace {

// Only the tests of a build with plots call this; without the attribute, a build without Qt could
// warn of an unused function.
[[maybe_unused]] std::string usage_hint() {
  return "Run 'orlo-duk plot --help' for more information.\n";
}

}  // namespace

#ifndef ORLO_DUK_HAS_PLOTS
// The arguments are ones that a build with plots accepts, so the status is 1, not the 2 of a usage
// error.
TEST(PlotCommand, SaysThatABuildWithoutQtHasNoPlots) {
  TempDir dir;
  const CliResult result = run_orlo_duk(
      {"plot", fixture_path("results/small.tsv"), "--kind", "ma", "-o", "ma.svg"}, dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "orlo-duk plot: this build of orlo-duk has no plots (it was built without Qt)\n");
}
#else

TEST(PlotCommand, WritesEachKindInEachFormatFromATableOrDukOutput) {
  TempDir dir;
  const std::string table = fixture_path("results/small.tsv");
  const std::string sig = fixture_path("golden/small.sig");
  const std::string model = fixture_path("golden/small.mod");
  // The first bytes tell the formats apart: "<?xml" for SVG, "%PDF-" for PDF and "\x89PNG" for
  // PNG. The escape \x89 stops before the P, which is no hexadecimal digit.
  const struct {
    std::vector<std::string> arguments;
    std::string file;
    std::string starts_with;
  } cases[] = {
      {{"plot", table, "--kind", "ma", "-o", "ma.svg"}, "ma.svg", "<?xml"},
      {{"plot", table, "--kind", "volcano", "--output", "volcano.pdf"}, "volcano.pdf", "%PDF-"},
      {{"plot", sig, "--kind", "qq", "-o", "qq.png", "--dpi", "72"}, "qq.png", "\x89PNG"},
      {{"plot", sig, "--kind", "ma", "--top", "5", "-o", "ma_top.png"}, "ma_top.png", "\x89PNG"},
      {{"plot", sig, "--kind", "fit", "--model", model, "-o", "fit.svg"}, "fit.svg", "<?xml"},
      {{"plot", table, "--kind", "fit", "--data", sig, "--model", model, "-o", "fit.pdf"},
       "fit.pdf",
       "%PDF-"},
      // The model and DUK's output beside the table, found as the desktop program finds them.
      {{"plot", fixture_path("results/sim1000.tsv"), "--kind", "fit", "-o", "beside.png"},
       "beside.png",
       "\x89PNG"},
      {{"plot", fixture_path("results/sim1000.sig"), "--kind", "fit", "-o", "beside.svg"},
       "beside.svg",
       "<?xml"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.file);
    const CliResult result = run_orlo_duk(row.arguments, dir.path());
    EXPECT_EQ(result.status, 0);
    // A successful plot is silent on both streams, so a stray warning from the drawing program
    // fails the test too.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    // The output names are relative, so they must land in the folder the program was started in.
    EXPECT_TRUE(read_file(dir.file(row.file)).starts_with(row.starts_with));
  }
}

TEST(PlotCommand, ChecksEveryFlagBeforeReadingAnything) {
  TempDir dir;
  const std::string table = fixture_path("results/small.tsv");
  const std::string model = fixture_path("golden/small.mod");
  // A results table under a .pdf name: its ending is allowed for an output, so the case below gets
  // past that check and reaches the one for overwriting. There the input is "results.pdf" and the
  // output "./results.pdf", which shows that comparing the two texts would not be enough.
  write_file(dir.file("results.pdf"), read_file(table));
  // `problems` is a list because one run reports every bad flag it finds, in order: --top '-3'
  // with --dpi '5000' gives two lines, not just the first.
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> problems;
  } cases[] = {
      {{"plot", table, "--kind", "pie", "-o", "x.svg"},
       {"--kind 'pie' is not ma, volcano, qq or fit"}},
      {{"plot", "missing.tsv", "--kind", "ma", "-o", "x.svg"},
       {"RESULTS 'missing.tsv' does not exist"}},
      {{"plot", table, "--kind", "fit", "-o", "x.svg"},
       {"--kind fit needs --model: the model file whose curves it draws (no BASE.mod lies beside "
        "RESULTS)"}},
      {{"plot", table, "--kind", "qq", "--model", model, "-o", "x.svg"},
       {"--model is only for --kind fit"}},
      {{"plot", table, "--kind", "ma", "--output", "x.jpg"},
       {"--output 'x.jpg' does not end in .svg, .png or .pdf"}},
      {{"plot", "results.pdf", "--kind", "ma", "-o", "./results.pdf"},
       {"-o './results.pdf' would overwrite an input"}},
      {{"plot", table, "--kind", "ma", "--top", "-3", "--dpi", "5000", "-o", "x.png"},
       {"--top '-3' is not a whole number from 0 up",
        "--dpi '5000' is not a whole number from 36 to 1200"}},
      {{"plot", table, "--kind", "ma", "--dpi", "300", "-o", "x.svg"},
       {"--dpi is only for a .png output"}},
  };
  for (const auto& row : cases) {
    // Index 3 is the value of --kind in each case, as the arguments all begin with plot, RESULTS,
    // --kind. Keep that order in new cases, or the trace shows something else.
    SCOPED_TRACE(row.arguments[3]);
    const CliResult result = run_orlo_duk(row.arguments, dir.path());
    // Standard error is compared whole: one prefixed line per problem, then the usage hint once,
    // however many problems there are.
    std::string expected;
    for (const std::string& problem : row.problems) expected += "orlo-duk plot: " + problem + "\n";
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, expected + usage_hint());
  }
  // The cases share the names x.svg and x.png, so one look after the loop covers them all.
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.svg")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));
}

TEST(PlotCommand, ReportsInputsItCannotUseWithExitStatusOne) {
  TempDir dir;
  // This is input data, with a header of X and Y columns and no results, so it exists and can be
  // read but is not something to plot.
  write_file(dir.file("data.txt"), "ID Name X0 Y0\na b 1 2\n");
  // The file exists, so it passes the check for a missing file and fails only when its content is
  // needed.
  write_file(dir.file("empty.mod"), "");
  const std::string table = fixture_path("results/small.tsv");
  // The last two cases fix an order: with both the data and a usable model lacking, the missing
  // --data is reported; once --data is given, the empty model is.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"plot", "data.txt", "--kind", "ma", "-o", "x.svg"},
       "'data.txt' is neither a results table nor DUK's output file"},
      {{"plot", table, "--kind", "fit", "--model", "empty.mod", "-o", "x.svg"},
       "--kind fit on a results table needs --data: the data file of the run (no BASE.sig lies "
       "beside it)"},
      {{"plot", table, "--kind", "fit", "--data", "data.txt", "--model", "empty.mod", "-o",
        "x.svg"},
       "'empty.mod' holds no error model"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.message);
    const CliResult result = run_orlo_duk(row.arguments, dir.path());
    EXPECT_EQ(result.status, 1);
    // No usage hint follows here, unlike the errors with status 2: the arguments were fine and the
    // files were not.
    EXPECT_EQ(result.err, "orlo-duk plot: " + row.message + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.svg")));
}

TEST(PlotCommand, HelpNamesTheKindsAndTheCut) {
  TempDir dir;
  // Help goes to standard output with status 0, so it can be piped to a pager.
  const CliResult result = run_orlo_duk({"plot", "--help"}, dir.path());
  EXPECT_EQ(result.status, 0);
  for (const char* text : {"--kind", "volcano", "chi-square(1)", "--top N", "--dpi", "adj.P.Val"})
    EXPECT_NE(result.out.find(text), std::string::npos) << text;
  const CliResult overview = run_orlo_duk({"--help"}, dir.path());
  EXPECT_NE(overview.out.find("orlo-duk plot RESULTS"), std::string::npos);
}

// orlo-duk draws through orlo-duk-plot, found beside it or in the installation's libexec
// folder. Copied alone into a folder, it has none; a helper it cannot execute does no better.
// Either way: one message that names the places, status 1, no plot.
TEST(PlotCommand, WithoutItsDrawingProgramSaysWhereItLookedAndWritesNothing) {
  TempDir dir;
  // The expected messages hold the helper's path letter for letter, so symbolic links in the
  // temporary path are resolved first.
  const std::filesystem::path folder = std::filesystem::canonical(dir.path());
  const std::string program = (folder / "orlo-duk").string();
  const std::string helper = (folder / "orlo-duk-plot").string();
  std::filesystem::copy_file(ORLO_DUK_CLI_PATH, program);
  const std::vector<std::string> arguments = {
      "plot", fixture_path("results/small.tsv"), "--kind", "ma", "-o", "ma.svg"};

  // run_program starts the copy; run_orlo_duk would start the program in the build tree, which may
  // have its helper beside it.
  const CliResult missing = run_program(program, arguments, folder);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  // The second place searched depends on the build, so only the text before it and the end of its
  // path are compared.
  EXPECT_TRUE(
      missing.err.starts_with("orlo-duk plot: orlo-duk-plot, the program that draws the "
                              "plots, is missing (looked for " +
                              helper + " and "))
      << missing.err;
  EXPECT_TRUE(
      missing.err.ends_with("/orlo-duk/orlo-duk-plot): this installation of orlo-duk is "
                            "incomplete; install it again, or in a build folder build "
                            "the target orlo-duk-plot\n"))
      << missing.err;

  // The helper now exists but has no execute permission, which stops even root from running it.
  // The message therefore changes from "is missing" to "cannot run", with the system's reason in
  // it.
  write_file(helper, "not a program\n");
  const CliResult unrunnable = run_program(program, arguments, folder);
  EXPECT_EQ(unrunnable.status, 1);
  EXPECT_EQ(unrunnable.out, "");
  EXPECT_EQ(unrunnable.err, "orlo-duk plot: cannot run " + helper +
                                ", the program that draws the plots: Permission denied; this "
                                "installation of orlo-duk is damaged; install it again\n");
  // Covers both runs, as they were given the same output name.
  EXPECT_FALSE(std::filesystem::exists(folder / "ma.svg"));
}
#endif
