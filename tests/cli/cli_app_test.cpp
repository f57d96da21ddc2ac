// The built orlo-duk program, run as a user runs it: in a fresh folder, with its exit status,
// standard output and standard error checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli_process.h"
#include "support/overflowing_fit.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// A small data file with every gene well inside the dynamic range; enough for both engines.
std::string small_data_text() {
  // A header and five genes, six lines in all; the good run below counts on one output line for
  // each of them. The genes differ widely in level, and g2 and g5 differ clearly between X and Y.
  return "ID Name X0 Y0 X1 Y1 X2 Y2\n"
         "g1 a 100 110 120 95 105 112\n"
         "g2 b 1000 2100 1100 1900 950 2050\n"
         "g3 c 5000 5200 4800 4700 5100 5300\n"
         "g4 d 300 310 280 330 320 290\n"
         "g5 e 20000 9000 21000 11000 19000 10000\n";
}

// A closing line end adds no empty last line: "a\nb\n" gives two lines. The line counts in the
// tests below depend on this.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

// Splits at any run of blanks or tabs, so it serves both the data files and the tab-separated
// truth table. An empty field between two tabs vanishes, which would shift those after it.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream stream(line);
  std::string field;
  while (stream >> field) fields.push_back(field);
  return fields;
}

// Only a label for failure messages. Nothing is quoted, so an empty argument shows as no more than
// an extra blank.
std::string describe(const std::vector<std::string>& arguments) {
  std::string text = "orlo-duk";
  for (const std::string& argument : arguments) text += " " + argument;
  return text;
}

// The order of a directory walk is unspecified, so the names are sorted before they are compared
// with a list. Folders are listed by name but not entered.
std::vector<std::string> folder_listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(CliProgram, PrintsHelpAndVersionOnStandardOutputWithStatusZero) {
  TempDir dir;
  // Both spellings of the general help, the help of each command and the version; each must work
  // in an empty folder, without the files that a command would otherwise need.
  const std::vector<std::vector<std::string>> calls = {{"--help"},         {"-h"},
                                                       {"run", "--help"},  {"simulate", "--help"},
                                                       {"demo", "--help"}, {"--version"}};
  for (const auto& arguments : calls) {
    SCOPED_TRACE(describe(arguments));
    const CliResult result = run_orlo_duk(arguments, dir.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(result.out.empty());
  }
  // ORLO_DUK_VERSION joins the neighbouring literals at compile time, so the build must define it
  // as a quoted string. The comparison is exact: one line and nothing else.
  EXPECT_EQ(run_orlo_duk({"--version"}, dir.path()).out, "orlo-duk " ORLO_DUK_VERSION "\n");
  EXPECT_TRUE(folder_listing(dir.path()).empty()) << "help must not write files";
}

// Guards against a flag, file or column that is added or renamed without its help. Only the
// presence of each word is checked, so the wording around it may change freely.
TEST(CliProgram, HelpNamesTheFilesTheColumnsAndTheExitStatuses) {
  TempDir dir;
  const std::string help = run_orlo_duk({"--help"}, dir.path()).out;
  for (const char* needed :
       {"ORLO", "DUK", "run", "simulate", "demo", ".mod", ".sig", "file2", ".evolution",
        ".ORLOdebug", ".DUKdebug", "mu_X", "mu_Y", "lambda", "muRATIO", "EXIT STATUS", "usage"}) {
    EXPECT_NE(help.find(needed), std::string::npos) << needed;
  }
  // The flags are looked for in the help of `run` itself, since the general help need not list
  // them.
  const std::string run_help = run_orlo_duk({"run", "--help"}, dir.path()).out;
  for (const char* flag :
       {"--model", "--output", "--no-orlo", "--no-duk", "--evolution", "--tolerance", "--initial",
        "--orlo-verbose", "--duk-verbose", "--alternative", "--quiet"}) {
    EXPECT_NE(run_help.find(flag), std::string::npos) << flag;
  }
}

// Status 2 marks a command that cannot be understood, as distinct from the 1 of a run that failed.
// Standard output must stay empty, so that a script reading it never takes an error for a result.
TEST(CliProgram, UsageErrorsExitWithStatusTwoAndExplainOnStandardError) {
  TempDir dir;
  // Gives the `run` rows a valid DATA, so that each fails for the argument under test and not for
  // its data file. The `demo` row uses the same file as a path that is no directory.
  write_file(dir.file("data.txt"), small_data_text());
  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // a part of the first line of standard error
  };
  // The values of `simulate` sit just outside what is accepted or have the wrong form: the first
  // --params row has four numbers, the second has five with a 2 in third place. Each message
  // repeats the value as given, so the user can find it in a long command.
  const Case cases[] = {
      {{}, "a command is required"},
      {{"frobnicate"}, "'frobnicate' is not a command"},
      {{"--bogus"}, "--bogus"},
      {{"run"}, "DATA"},
      {{"run", "data.txt", "--bogus"}, "--bogus"},
      {{"run", "data.txt", "extra.txt"}, "extra.txt"},
      {{"run", "data.txt", "--tolerance"}, "--tolerance"},
      {{"run", "data.txt", "-m", ""}, "-m is empty"},
      {{"simulate"}, "OUT"},
      {{"simulate", "out.txt", "--genes", "0"}, "--genes '0'"},
      {{"simulate", "out.txt", "--replicates", "101"}, "--replicates '101'"},
      {{"simulate", "out.txt", "--de-fraction", "1.5"}, "--de-fraction '1.5'"},
      {{"simulate", "out.txt", "--params", "0.1,0.1,0.5,30"}, "--params '0.1,0.1,0.5,30'"},
      {{"simulate", "out.txt", "--params", "0.1,0.1,2,30,30"}, "--params '0.1,0.1,2,30,30'"},
      {{"simulate", "out.txt", "--seed", "-3"}, "--seed '-3'"},
      {{"demo", "data.txt"}, "DIR 'data.txt' is not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.arguments));
    const CliResult result = run_orlo_duk(c.arguments, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Each usage error, whatever its cause, also points to the help.
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
  }
  // Checked once after all the rows: none of the refused `simulate` commands may have created
  // out.txt, and no `run` a model or an output.
  EXPECT_EQ(folder_listing(dir.path()), std::vector<std::string>{"data.txt"});
}

TEST(CliProgram, RejectsAToleranceThatIsNotANonNegativeNumberBeforeAnyEngineRuns) {
  TempDir dir;
  write_file(dir.file("data.txt"), small_data_text());
  // "1e" and "0.01x" begin like numbers, so reading only a valid beginning is not enough; "nan"
  // and "inf" are texts that the usual conversions accept and that must be refused all the same.
  // The loop variable is a std::string so that + can join it to the literals.
  for (const std::string value : {"abc", "-1", "-0.5", "1e", "0.01x", "nan", "inf"}) {
    SCOPED_TRACE(value);
    // Both ways of attaching the value must behave alike. The separate form matters for "-1",
    // which could be mistaken for another flag and must still be reported as the value of
    // --tolerance.
    for (const bool joined : {false, true}) {
      const std::vector<std::string> arguments =
          joined ? std::vector<std::string>{"run", "data.txt", "--tolerance=" + value}
                 : std::vector<std::string>{"run", "data.txt", "--tolerance", value};
      const CliResult result = run_orlo_duk(arguments, dir.path());
      EXPECT_EQ(result.status, 2);
      EXPECT_NE(result.err.find("--tolerance '" + value + "' is not a non-negative number"),
                std::string::npos)
          << result.err;
    }
  }
  // With no model or output in the folder, no engine got as far as writing.
  EXPECT_EQ(folder_listing(dir.path()), std::vector<std::string>{"data.txt"});
}

TEST(CliProgram, RejectsAThreadCountThatIsNotAWholeNumberOfAtLeastOneBeforeAnyEngineRuns) {
  TempDir dir;
  write_file(dir.file("data.txt"), small_data_text());
  // "1.5" and "4x" start with a valid whole number and must be refused as a whole. The empty
  // string is passed as an argument of its own and appears in the message as ''.
  for (const std::string value : {"0", "-2", "abc", "1.5", "4x", ""}) {
    SCOPED_TRACE(value);
    const CliResult result = run_orlo_duk({"run", "data.txt", "--threads", value}, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--threads '" + value + "' is not a whole number of at least 1"),
              std::string::npos)
        << result.err;
  }
  EXPECT_EQ(folder_listing(dir.path()), std::vector<std::string>{"data.txt"});
}

// Four arguments are wrong in a single command, and all four must be named in that one run;
// stopping at the first would make the user repeat the command for each.
TEST(CliProgram, ReportsEveryMissingOrIrregularInputFileWithItsFlag) {
  TempDir dir;
  // A folder where a file is expected does exist, so a mere test for existence would let it
  // through.
  fs::create_directory(dir.path() / "folder");
  const CliResult result = run_orlo_duk({"run", "missing.txt", "--initial", "folder",
                                         "--alternative", "gone.txt", "--tolerance", "x"},
                                        dir.path());
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  for (const char* message :
       {"DATA 'missing.txt' does not exist", "--initial 'folder' is a directory, not a file",
        "--alternative 'gone.txt' does not exist",
        "--tolerance 'x' is not a non-negative number"}) {
    EXPECT_NE(result.err.find(message), std::string::npos) << message << "\n" << result.err;
  }
  EXPECT_EQ(folder_listing(dir.path()), std::vector<std::string>{"folder"});

  // The same distinction for DATA itself, which is an argument without a flag and is named by its
  // placeholder.
  const CliResult folder_as_data = run_orlo_duk({"run", "folder"}, dir.path());
  EXPECT_EQ(folder_as_data.status, 2);
  EXPECT_NE(folder_as_data.err.find("DATA 'folder' is a directory, not a file"), std::string::npos);
}

TEST(CliProgram, RefusesToOverwriteTheDataWithTheModelOrTheOutput) {
  TempDir dir;
  write_file(dir.file("data.txt"), small_data_text());
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // "./data.txt" spells the path differently from "data.txt", so comparing the two texts would
  // miss it. In the last row "same" does not exist yet, so the clash must be found without a file
  // to look at.
  const Case cases[] = {
      {{"run", "data.txt", "-m", "data.txt"}, "-m 'data.txt' is the same file as DATA"},
      {{"run", "data.txt", "--output=./data.txt"},
       "--output './data.txt' is the same file as DATA"},
      {{"run", "data.txt", "-o", "same", "-m", "same"},
       "-o 'same' is the same file as the model file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.arguments));
    const CliResult result = run_orlo_duk(c.arguments, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Read back after each row, because a status of 2 alone would not show that the data had
    // survived.
    EXPECT_EQ(read_file(dir.file("data.txt")), small_data_text());
  }
  EXPECT_EQ(folder_listing(dir.path()), std::vector<std::string>{"data.txt"});
}

TEST(CliSimulate, SameSeedGivesIdenticalBytesAndAnotherSeedDiffers) {
  TempDir dir;
  const std::vector<std::string> common = {"--genes", "60", "--replicates", "3"};
  // Returns the data and the truth table as one text, so a single comparison covers both files.
  // The name goes into neither comparison, so equal results also mean that the files do not
  // contain their own name.
  auto simulate = [&](const std::string& name, const std::string& seed) {
    std::vector<std::string> arguments = {"simulate", name, "--seed", seed};
    arguments.insert(arguments.end(), common.begin(), common.end());
    const CliResult result = run_orlo_duk(arguments, dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return read_file(dir.file(name)) + "\n--truth--\n" + read_file(dir.file(name + ".truth.tsv"));
  };
  const std::string first = simulate("a.txt", "7");
  const std::string again = simulate("b.txt", "7");
  const std::string other = simulate("c.txt", "8");
  EXPECT_FALSE(first.empty());
  // The two runs differ in file name only and are separate processes, so nothing like the time or
  // an address may enter the random numbers.
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
}

TEST(CliSimulate, WritesAHeaderOneLinePerGeneAndATruthTable) {
  TempDir dir;
  const CliResult result = run_orlo_duk(
      {"simulate", "sim.txt", "--genes", "40", "--replicates", "3", "--de-fraction", "0.25"},
      dir.path());
  ASSERT_EQ(result.status, 0) << result.err;

  const std::vector<std::string> data = lines_of(read_file(dir.file("sim.txt")));
  // 40 genes and the header. Asserted, as the lines are indexed below.
  ASSERT_EQ(data.size(), 41u);
  EXPECT_EQ(data[0], "ID Name X0 Y0 X1 Y1 X2 Y2");
  const std::vector<std::string> truth = lines_of(read_file(dir.file("sim.txt.truth.tsv")));
  // Must be as long as the data, since the loop uses one index for both files.
  ASSERT_EQ(truth.size(), 41u);
  EXPECT_EQ(truth[0], "ID\tName\tmu_x\tmu_y\tchanged\tlog2_fold");

  int changed = 0;
  for (std::size_t i = 1; i < data.size(); ++i) {
    SCOPED_TRACE(data[i]);
    const std::vector<std::string> fields = fields_of(data[i]);
    // ID and Name, then an X and a Y for each of the three replicates: 2 + 2 * 3 = 8.
    ASSERT_EQ(fields.size(), 8u);
    const std::vector<std::string> truth_fields = fields_of(truth[i]);
    ASSERT_EQ(truth_fields.size(), 6u);
    // Row i of the truth must describe row i of the data; the tables are matched by position, and
    // the ID and the name confirm it.
    EXPECT_EQ(truth_fields[0], fields[0]);
    EXPECT_EQ(truth_fields[1], fields[1]);
    for (std::size_t k = 2; k < fields.size(); ++k) {
      // Values carry exactly three decimals and are never the place holder "-".
      const std::size_t dot = fields[k].find('.');
      // Asserted because the subtraction below means nothing without a dot. For "104.250" the size
      // is 7 and the dot is at 3, so 7 - 3 - 1 = 3 decimals.
      ASSERT_NE(dot, std::string::npos) << fields[k];
      EXPECT_EQ(fields[k].size() - dot - 1, 3u) << fields[k];
    }
    if (truth_fields[4] == "1") ++changed;
  }
  // A share of 0.25 of 40 genes is exactly 10, so the number of changed genes is fixed by the
  // options and not drawn for each gene by chance.
  EXPECT_EQ(changed, 10);
}

TEST(CliSimulate, DrawsTheFamiliesOffTheModelWithTheDyeLineAndChecksTheirOptions) {
  TempDir dir;
  const CliResult t = run_orlo_duk({"simulate", "t.txt", "--genes", "5", "--replicates", "4",
                                    "--family", "t", "--t-df", "3", "--dye-swaps"},
                                   dir.path());
  ASSERT_EQ(t.status, 0) << t.err;
  const std::vector<std::string> lines = lines_of(read_file(dir.file("t.txt")));
  // The header, the dye line and five genes. The dye line comes only second, so a reader still
  // finds the column names on the first line.
  ASSERT_EQ(lines.size(), 7u);
  // With --dye-swaps the dye of X alternates from one replicate to the next, giving four entries
  // for four replicates.
  EXPECT_EQ(lines[1], "#dye-of-X:\tCy3\tCy5\tCy3\tCy5");
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "t.txt.truth.tsv"));

  const CliResult logvar = run_orlo_duk(
      {"simulate", "l.txt", "--family", "log-variance", "--d0", "2.5", "--s0", "0.5"}, dir.path());
  EXPECT_EQ(logvar.status, 0) << logvar.err;
  EXPECT_NE(read_file(dir.file("l.txt")), read_file(dir.file("t.txt")));

  const CliResult bad = run_orlo_duk(
      {"simulate", "x.txt", "--family", "cauchy", "--d0", "0", "--s0", "-1", "--t-df", "x"},
      dir.path());
  EXPECT_EQ(bad.status, 2);
  // Compared whole: the four wrong options are reported together, in this order, and the pointer
  // to the help comes once at the end. Note that --s0 may be 0 while --d0 and --t-df must be above
  // it.
  EXPECT_EQ(bad.err,
            "orlo-duk simulate: --family 'cauchy' is not one of model, log-variance, t\n"
            "orlo-duk simulate: --d0 '0' is not a number above 0 to 1e+06\n"
            "orlo-duk simulate: --s0 '-1' is not a number from 0 to 10\n"
            "orlo-duk simulate: --t-df 'x' is not a number above 0 to 1e+06\n"
            "Run 'orlo-duk simulate --help' for more information.\n");
  EXPECT_FALSE(fs::exists(dir.path() / "x.txt"));
}

TEST(CliRun, ExitsZeroAfterAGoodRunAndWritesTheModelAndTheOutput) {
  TempDir dir;
  write_file(dir.file("data.txt"), small_data_text());
  const CliResult result = run_orlo_duk({"run", "data.txt", "--evolution"}, dir.path());
  EXPECT_EQ(result.status, 0) << result.err;
  // The closing message goes to standard error, so standard output stays free for results.
  EXPECT_NE(result.err.find("Execution Complete."), std::string::npos) << result.err;

  // A model file is a first line of text and one line of numbers.
  EXPECT_EQ(lines_of(read_file(dir.file("data.mod"))).size(), 2u);
  const std::vector<std::string> output = lines_of(read_file(dir.file("data.sig")));
  ASSERT_EQ(output.size(), 6u);
  // The blanks are part of the check, since they align the headings with the columns below. Only
  // the end of the line is compared, as it begins with the column names of the data.
  EXPECT_TRUE(output[0].ends_with("      mu_X       mu_Y       lambda   muRATIO  T")) << output[0];
  // Appended to the full name of the data file, whereas data.mod and data.sig replace its
  // extension.
  EXPECT_TRUE(fs::exists(dir.path() / "data.txt.evolution"));
}

TEST(CliRun, ExitsOneWhenTheRunReportsAFailure) {
  TempDir dir;
  // The first intensity column is called A0, so the file can be read as a table but has no X
  // channel.
  write_file(dir.file("nox.txt"), "ID Name A0 Y0\ng1 n1 1 2\n");
  const CliResult result = run_orlo_duk({"run", "nox.txt"}, dir.path());
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Error: No X0 column in data file\n"), std::string::npos) << result.err;

  // Quiet still shows the failure, and nothing else.
  const CliResult quiet = run_orlo_duk({"run", "nox.txt", "-q", "--no-orlo"}, dir.path());
  EXPECT_EQ(quiet.status, 1);
  // An exact comparison, so quiet may not silence the failure nor let anything join it. With ORLO
  // off the complaint is about the model and no longer about the column.
  EXPECT_EQ(quiet.err, "DUK- Bad model file\n");
}

TEST(CliRun, ExitsOneWithTheMessageWhenANumericalDeadEndEndsTheRun) {
  TempDir dir;
  write_file(dir.file("data.txt"), kOverflowingData);
  // The default model name for data.txt, so the command needs no -m and DUK finds these parameters
  // by itself.
  write_file(dir.file("data.mod"), kOverflowingModel);
  // On worker threads too, the dead end ends the run and not the process.
  for (const char* threads : {"1", "4"}) {
    // An exception that leaves a thread's function ends the whole process, so the run with 4
    // threads checks that the error is carried back to the main thread and ends in the same status
    // and text as with 1.
    SCOPED_TRACE(std::string("--threads ") + threads);
    const CliResult result =
        run_orlo_duk({"run", "data.txt", "--no-orlo", "-q", "--threads", threads}, dir.path());
    EXPECT_EQ(result.status, 1);
    // Quiet leaves the log: the reader's count, then the dead end's line exactly once.
    EXPECT_EQ(result.err,
              "Found 2 genes\nError: Determinant of correlation matrix is not positive\n");
  }
}

TEST(CliDemo, SimulatesRunsBothEnginesAndRanksTenGenesAgainstTheTruth) {
  TempDir dir;
  const CliResult result = run_orlo_duk({"demo", "-q"}, dir.path());
  ASSERT_EQ(result.status, 0) << result.err;

  // The default folder, created in the current one when no DIR is given.
  const fs::path folder = dir.path() / "orlo-duk-demo";
  for (const char* name : {"demo.txt", "demo.txt.truth.tsv", "demo.mod", "demo.sig"}) {
    EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
    // The names must also be printed, so that the user learns which files the demo has left.
    EXPECT_NE(result.out.find(name), std::string::npos) << name;
  }
  // Serves both as the count and as the rank expected next, so the rows must appear in the order
  // 1, 2, 3 and so on.
  int ranked = 0;
  for (const std::string& line : lines_of(result.out)) {
    const std::vector<std::string> fields = fields_of(line);
    // Picks the table's rows out of the other text: at least 8 fields, the next rank first, then a
    // gene ID starting with G. With `ranked` at 0 only a row starting with "1" counts, and after
    // it only one starting with "2"; an eleventh row would make the total wrong.
    if (fields.size() >= 8 && fields[0] == std::to_string(ranked + 1) && fields[1].starts_with("G"))
      ++ranked;
  }
  EXPECT_EQ(ranked, 10) << result.out;

  // A second demo without a folder never overwrites the first.
  const CliResult second = run_orlo_duk({"demo", "-q"}, dir.path());
  EXPECT_EQ(second.status, 0);
  // The name gets the suffix -2 because the first folder is taken, and the new folder must hold a
  // complete run with its own output.
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "orlo-duk-demo-2" / "demo.sig"));
}
