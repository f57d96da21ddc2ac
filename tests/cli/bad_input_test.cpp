// Bad input given to the built orlo-duk program, as a new user gives it: each row is the files
// a folder holds, the command, the exit status, the message on standard error and the files the
// folder holds afterwards. Nothing earlier may be lost, and no bad value may become a result.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "data/read_text_line.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Five genes in three replicates: enough for both engines.
constexpr const char* kData =
    "ID Name X0 Y0 X1 Y1 X2 Y2\n"
    "g1 a 100 110 120 95 105 112\n"
    "g2 b 1000 2100 1100 1900 950 2050\n"
    "g3 c 5000 5200 4800 4700 5100 5300\n"
    "g4 d 300 310 280 330 320 290\n"
    "g5 e 20000 9000 21000 11000 19000 10000\n";
// Written as data.mod before each run. It is no valid model, so it comes back unchanged only when
// the program neither wrote nor replaced the file.
constexpr const char* kPreviousModel = "previous model\n";
// Written as data.sig before each run; its text differs from the previous model's, so a failed
// comparison shows which of the two a file holds.
constexpr const char* kPreviousOutput = "previous output\n";
// The tail of each refusal for too few numbers. A row puts "holds none" or "holds only 3" before
// it; the leading blank and the closing line end belong to the exact message.
constexpr const char* kFewerNumbers =
    " of the five parameters (sigma_eps_x sigma_eps_y rho_eps sigma_del_x sigma_del_y) after "
    "its first line\n";

// A folder's files: name and content; std::nullopt in `after` means the file must not exist.
using Files = std::map<std::string, std::string>;
using ExpectedFiles = std::map<std::string, std::optional<std::string>>;

// Rows are filled by position, so the order of the members matters. The last two have defaults and
// can be left out, but a row that gives `prepare` must write `after` first, if only as {}.
struct BadInputCase {
  const char* label;
  // A row may reuse one of those three names, and its content then wins. A name may also hold a
  // folder, as in "sub/keep".
  Files files;  // besides data.txt, data.mod and data.sig, written first
  std::vector<std::string> arguments;
  int status;
  // Compared after the elapsed time has been replaced by T, so a row whose run prints that line
  // must write "T" for the seconds.
  std::string message;       // standard error, exactly
  ExpectedFiles after = {};  // besides: data.mod and data.sig as they were, unless named
  // Run after the files are written (links, permissions); the program then runs unprivileged.
  std::function<void(const fs::path&)> prepare = nullptr;
};

// The run timer counts whole seconds, so the elapsed time may read 0.0 or 1.0.
std::string without_elapsed_time(std::string text) {
  // Only the value after the label goes: "Total elapsed time was : 1.0\n" becomes "Total elapsed
  // time was : T\n", and the text before and after it is still compared exactly.
  const std::string label = "Total elapsed time was : ";
  const std::size_t start = text.find(label);
  // Runs refused early print no elapsed time; their text passes through unchanged, so a row also
  // shows whether that line was printed at all.
  if (start == std::string::npos) return text;
  // Without a line end after the label `end` is npos; the count is then larger than what remains,
  // and replace stops at the end of the string.
  const std::size_t end = text.find('\n', start);
  return text.replace(start, end - start, label + "T");
}

// Runs one row in a folder of its own: write the files, close permissions if asked, run, compare,
// then reopen permissions. The checks are EXPECT and not ASSERT, so that a failed one still
// reaches the last step, without which the folder might not be removable.
void expect_case(const BadInputCase& c) {
  SCOPED_TRACE(c.label);
  TempDir dir;
  // The three standard files go in first and the row's own are assigned over them, so a row can
  // replace data.txt or a previous output.
  Files files = {{"data.txt", kData}, {"data.mod", kPreviousModel}, {"data.sig", kPreviousOutput}};
  for (const auto& [name, content] : c.files) files[name] = content;
  for (const auto& [name, content] : files) {
    // Needed for names such as "sub/keep". For a name without a folder the parent is the temporary
    // folder itself, which already exists, and the call does nothing.
    fs::create_directories(fs::path(dir.file(name)).parent_path());
    write_file(dir.file(name), content);
  }
  // Only rows with `prepare` pay for the permission changes; the others run as the user of the
  // test.
  if (c.prepare) {
    // Everything open to the unprivileged user, except what `prepare` closes.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
      ::chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
    ::chmod(dir.path().c_str(), 0777);
    // Must come after the loop above, which would otherwise open again what `prepare` has just
    // closed.
    c.prepare(dir.path());
  }

  // Permission bits do not hold back root, so a read-only row run as root would find nothing
  // closed. The last argument is therefore true exactly when the row has a `prepare`.
  const CliResult result = run_orlo_duk(c.arguments, dir.path(), c.prepare != nullptr);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(without_elapsed_time(result.err), c.message);

  // By default each row demands that both earlier outputs survive. A row that expects otherwise
  // names the file in its `after`, which replaces the entry here.
  ExpectedFiles after = {{"data.mod", kPreviousModel}, {"data.sig", kPreviousOutput}};
  for (const auto& [name, content] : c.after) after[name] = content;
  for (const auto& [name, content] : after) {
    SCOPED_TRACE(name);
    // An empty optional asks for absence, while an empty string would ask for a file that exists
    // and holds nothing.
    if (content) {
      EXPECT_EQ(read_file(dir.file(name)), *content);
    } else {
      EXPECT_FALSE(fs::exists(dir.file(name)));
    }
  }
  // No hidden temporary file is left beside the outputs.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    // The walk is recursive, so a temporary file left in a subfolder such as "sub" is found too.
    // The name of a directory entry is never empty, so front() has a character to return.
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
  // Writable again, so the folder can be removed.
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
}

// Adds no line end: `problem` must bring its own, either directly or through kFewerNumbers
// appended by the caller.
std::string model_refused(const std::string& path, const std::string& problem) {
  return "Error: model file '" + path + "' " + problem;
}

std::string data_refused(const std::string& where, const std::string& problem) {
  return "Error: data file '" + where + ", " + problem + "\n";
}

}  // namespace

// The exact comparison of standard error is what proves the early refusal: neither a count of
// genes nor an elapsed time may stand beside the message. The status is 1, not the 2 of a usage
// error, since the command itself is well formed.
TEST(CliBadInput, AModelFileThatIsNoModelIsRefusedBeforeAnyEngineStarts) {
  // Ends with -m on purpose, so that `with` only has to append the model's path.
  const std::vector<std::string> duk_alone = {"run", "data.txt", "--no-orlo", "-q", "-m"};
  // Takes the words by value, so each row extends its own copy and `duk_alone` stays as it is for
  // the next.
  auto with = [](std::vector<std::string> words, const std::string& last) {
    words.push_back(last);
    return words;
  };
  // No row gives `after`, so each also checks that data.mod and data.sig are untouched. The last
  // two leave ORLO on and pass the bad file through --initial, which must be refused with the same
  // wording as -m.
  const std::vector<BadInputCase> cases = {
      {"an empty model file",
       {{"empty.mod", ""}},
       with(duk_alone, "empty.mod"),
       1,
       model_refused("empty.mod", "holds none") + kFewerNumbers},
      {"/dev/null as the model",
       {},
       with(duk_alone, "/dev/null"),
       1,
       model_refused("/dev/null", "holds none") + kFewerNumbers},
      {"the data file as the model",
       {},
       with(duk_alone, "data.txt"),
       1,
       model_refused("data.txt", "holds none") + kFewerNumbers},
      {"an output file as the model",
       {{"old.sig", "ID Name X0 Y0      mu_X       mu_Y\ng1 a 1 2 1.00 2.00\n"}},
       with(duk_alone, "old.sig"),
       1,
       model_refused("old.sig", "holds none") + kFewerNumbers},
      {"three numbers",
       {{"three.mod", "t\n0.1 0.2 0.3\n"}},
       with(duk_alone, "three.mod"),
       1,
       model_refused("three.mod", "holds only 3") + kFewerNumbers},
      {"nan",
       {{"nan.mod", "t\nnan 0.2 0.3 30 30\n"}},
       with(duk_alone, "nan.mod"),
       1,
       model_refused("nan.mod", "sigma_eps_x is nan, not a finite number\n")},
      {"inf",
       {{"inf.mod", "t\n0.1 0.2 0.3 30 inf\n"}},
       with(duk_alone, "inf.mod"),
       1,
       model_refused("inf.mod", "sigma_del_y is inf, not a finite number\n")},
      {"rho_eps = 2",
       {{"rho.mod", "t\n0.1 0.2 2 30 30\n"}},
       with(duk_alone, "rho.mod"),
       1,
       model_refused("rho.mod", "rho_eps is 2; a correlation must lie between -1 and 1\n")},
      {"a negative sigma_eps",
       {{"neg.mod", "t\n-0.1 0.2 0.3 30 30\n"}},
       with(duk_alone, "neg.mod"),
       1,
       model_refused("neg.mod", "sigma_eps_x is -0.1; a standard deviation cannot be negative\n")},
      {"the data file as ORLO's initial parameters",
       {},
       {"run", "data.txt", "-q", "--initial", "data.txt"},
       1,
       model_refused("data.txt", "holds none") + kFewerNumbers},
      {"an empty initial-parameters file",
       {{"empty.mod", ""}},
       {"run", "data.txt", "-q", "--initial", "empty.mod"},
       1,
       model_refused("empty.mod", "holds none") + kFewerNumbers},
  };
  for (const BadInputCase& c : cases) expect_case(c);
}

// Each row has one bad field in an otherwise plausible line, so the position in the message can
// only come from that field.
TEST(CliBadInput, ADataFieldThatIsNoIntensityIsRefusedNamingLineAndColumn) {
  auto data_with = [](const std::string& line) {
    return Files{{"bad.txt", "ID Name X0 Y0 X1 Y1\ng1 a 100 120 110 90\n" + line + "\n"}};
  };
  // Without -m and -o the outputs take their names from the data file, hence the bad.mod and
  // bad.sig looked for afterwards.
  const std::vector<std::string> run_bad = {"run", "bad.txt", "-q"};
  // A refused data file must not leave even an empty model or output behind.
  const ExpectedFiles nothing_new = {{"bad.mod", std::nullopt}, {"bad.sig", std::nullopt}};
  // Expected where ORLO is on; the row that runs DUK alone ends with the error itself and has no
  // such line.
  const std::string after_orlo = "Total elapsed time was : T\n";
  // Blanks separate these fields even inside quotes: g2 "gene two" 1 2 3 4 splits into g2, "gene
  // and two", so column 3 holds two" and is refused. 1e39 fits a double but not a float, whose
  // largest value is about 3.4e38, while 1e400 fits neither; both must give the same message and
  // not an infinity.
  const std::vector<BadInputCase> cases = {
      {"a word", data_with("g2 b abc 1 2 3"), run_bad, 1,
       data_refused("bad.txt'", "line 3, column 3 (X0): 'abc' is not a number") + after_orlo,
       nothing_new},
      {"#N/A in another spelling", data_with("g2 b 1 #NA 2 3"), run_bad, 1,
       data_refused("bad.txt'", "line 3, column 4 (Y0): '#NA' is not a number") + after_orlo,
       nothing_new},
      {"a quoted name with a blank in a file separated by blanks",
       data_with("g2 \"gene two\" 1 2 3 4"), run_bad, 1,
       data_refused("bad.txt'", "line 3, column 3 (X0): 'two\"' is not a number") + after_orlo,
       nothing_new},
      {"a decimal comma", data_with("g2 b 19364,47 1 2 3"), run_bad, 1,
       data_refused("bad.txt'",
                    "line 3, column 3 (X0): '19364,47' is not a number: write the decimal point "
                    "as '.' (19364.47)") +
           after_orlo,
       nothing_new},
      {"nan", data_with("g2 b 1 2 nan 3"), run_bad, 1,
       data_refused("bad.txt'", "line 3, column 5 (X1): 'nan' is not a finite number") + after_orlo,
       nothing_new},
      {"inf", data_with("g2 b 1 2 3 inf"), run_bad, 1,
       data_refused("bad.txt'", "line 3, column 6 (Y1): 'inf' is not a finite number") + after_orlo,
       nothing_new},
      {"1e39", data_with("g2 b 1e39 2 3 4"), run_bad, 1,
       data_refused("bad.txt'",
                    "line 3, column 3 (X0): '1e39' is beyond the range of intensities (up to "
                    "about 3.4e38)") +
           after_orlo,
       nothing_new},
      {"1e400, DUK alone",
       data_with("g2 b 1 1e400 3 4"),
       {"run", "bad.txt", "-q", "--no-orlo", "-m", "good.mod", "-o", "data.sig"},
       1,
       data_refused("bad.txt'",
                    "line 3, column 4 (Y0): '1e400' is beyond the range of intensities (up to "
                    "about 3.4e38)"),
       {}},
      {"a file without line ends",
       {{"long.txt", std::string(kMaxLineLength + 10, 'x')}},
       {"run", "long.txt", "-q"},
       1,
       data_refused("long.txt'", "line 1: 1000000 characters or more without a line end") +
           after_orlo,
       {{"long.mod", std::nullopt}, {"long.sig", std::nullopt}}},
  };
  // Taken by value, unlike in the other tests, because the loop adds a file to each row.
  for (BadInputCase c : cases) {
    // A valid model for the row that runs DUK alone: without it the run could be refused for its
    // model before the data is judged. The other rows do not name it.
    c.files["good.mod"] = "t\n0.1 0.1 0.5 30 30\n";
    expect_case(c);
  }
}

// Four fields are missing, one in each of g1 to g4 and each in another spelling, which is the
// count the note must give. g5 is complete.
TEST(CliBadInput, MissingValuesAsSpreadsheetsWriteThemAreReadLikeAPlaceHolder) {
  TempDir dir;
  // Tab-separated, as a spreadsheet saves it: an empty field, NA, NaN and #N/A are missing
  // values, and the quoted name with a blank is one field.
  write_file(dir.file("sheet.txt"),
             "ID\tName\tX0\tY0\tX1\tY1\tX2\tY2\n"
             "g1\t\"gene one\"\t100\t120\t\t90\t105\t118\n"
             "g2\tb\t1000\tNA\t1100\t1900\t950\t2050\n"
             "g3\tc\t5000\t5200\tNaN\t4700\t5100\t5300\n"
             "g4\td\t300\t310\t280\t330\t#N/A\t290\n"
             "g5\te\t20000\t9000\t21000\t11000\t19000\t10000\n");
  // Asserted, since the checks below read an output that exists only after a good run.
  const CliResult result = run_orlo_duk({"run", "sheet.txt", "-q"}, dir.path());
  ASSERT_EQ(result.status, 0) << result.err;
  // The note and the count of genes are searched for as one text, so they must follow each other
  // directly and all five genes must be kept despite their gaps.
  EXPECT_NE(result.err.find("Note: 4 intensities written as NA, NaN, #N/A or an empty field were "
                            "read as missing, like '-'\nFound 5 genes\n"),
            std::string::npos)
      << result.err;
  const std::string output = read_file(dir.file("sheet.sig"));
  // The input row is repeated as it was written: the empty X1 stays as two tabs in a row and the
  // name keeps its quotes, so the columns after them do not shift.
  EXPECT_NE(output.find("g1\t\"gene one\"\t100\t120\t\t90\t105\t118 "), std::string::npos)
      << output;
}

// As above, the exact standard error shows the order: with nothing printed before the refusal, the
// long fit was not begun in vain.
TEST(CliBadInput, AnOutputThatCannotBeWrittenIsFoundBeforeOrloStarts) {
  // Returns a function that expect_case calls later, so the name is captured by value. Mode 0555
  // takes away writing for everyone but leaves a folder readable and searchable, so the checks
  // afterwards can still look inside.
  auto read_only = [](const std::string& name) {
    return [name](const fs::path& dir) { ::chmod((dir / name).c_str(), 0555); };
  };
  // A results table is named after the output, x.sig giving x.tsv, so an unusable folder for -o
  // must be reported twice, once for each file. The file "sub/keep" is there only to make the
  // folder exist before it is closed.
  const std::vector<BadInputCase> cases = {
      {"-o in a missing folder",
       {},
       {"run", "data.txt", "-q", "-o", "none/x.sig"},
       1,
       "Error: could not write the output file 'none/x.sig': the folder 'none' does not exist\n"
       "Error: could not write the results table 'none/x.tsv': the folder 'none' does not "
       "exist\n"},
      {"-m in a missing folder",
       {},
       {"run", "data.txt", "-q", "-m", "none/x.mod"},
       1,
       "Error: could not write the model file 'none/x.mod': the folder 'none' does not exist\n"},
      {"a read-only output",
       {},
       {"run", "data.txt", "-q"},
       1,
       "Error: could not write the output file 'data.sig': it is read-only\n",
       {},
       read_only("data.sig")},
      {"a read-only model",
       {},
       {"run", "data.txt", "-q", "--no-duk"},
       1,
       "Error: could not write the model file 'data.mod': it is read-only\n",
       {},
       read_only("data.mod")},
      {"a new file in a read-only folder",
       {{"sub/keep", ""}},
       {"run", "data.txt", "-q", "-o", "sub/new.sig"},
       1,
       "Error: could not write the output file 'sub/new.sig': no file can be created in the "
       "folder 'sub': Permission denied\nError: could not write the results table "
       "'sub/new.tsv': no file can be created in the folder 'sub': Permission denied\n",
       {{"sub/new.sig", std::nullopt}},
       read_only("sub")},
  };
  for (const BadInputCase& c : cases) expect_case(c);
}

// Opening /dev/full succeeds and writing to it fails with "No space left on device", so the error
// appears only when data is written or flushed. A program that checks just the opening would
// report success.
TEST(CliBadInput, DiagnosticAndSimulatedFilesOnAFullDiskAreAFailure) {
  TempDir dir;
  write_file(dir.file("data.txt"), kData);
  // `link` is the name under which the program will write the file in question, so it has to match
  // the arguments beside it.
  const struct {
    const char* link;
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {"data.txt.evolution",
       {"run", "data.txt", "-q", "--evolution", "--tolerance", "1e9"},
       "Error: could not write the evolution file 'data.txt.evolution': No space left on device"},
      {"data.txt.ORLOdebug",
       {"run", "data.txt", "-q", "--orlo-verbose", "--tolerance", "1e9"},
       "Error: could not write the ORLO debug file 'data.txt.ORLOdebug': No space left on device"},
      {"data.txt.DUKdebug",
       {"run", "data.txt", "-q", "--duk-verbose", "--tolerance", "1e9"},
       "Error: could not write the DUK debug file 'data.txt.DUKdebug': No space left on device"},
      {"sim.txt",
       {"simulate", "sim.txt", "--genes", "10"},
       "orlo-duk simulate: cannot write 'sim.txt': No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // The program opens what looks like its usual file in the folder and is led to the full
    // device.
    fs::create_symlink("/dev/full", dir.file(c.link));
    const CliResult result = run_orlo_duk(c.arguments, dir.path());
    EXPECT_EQ(result.status, 1);
    // Searched for and not compared whole, because a run that got far enough to write may have
    // printed other lines too.
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Removes the link and not the device, so the next case meets only its own full file.
    fs::remove(dir.file(c.link));
  }
}

// Each target would be damaged or missed by writing a temporary file and renaming it over the
// name: a device or fifo would be replaced, and a hard link cut off.
TEST(CliBadInput, OutputsThatAreNoPlainFileOrAreReachedOnlyInPlaceAreWritten) {
  TempDir dir;
  write_file(dir.file("data.txt"), kData);
  // The same output through every kind of target; the first run writes the reference.
  ASSERT_EQ(run_orlo_duk({"run", "data.txt", "-q", "-o", "reference.sig"}, dir.path()).status, 0);
  // Later targets are compared with these bytes, which relies on the same data giving the same
  // output in each run.
  const std::string reference = read_file(dir.file("reference.sig"));

  const CliResult to_null = run_orlo_duk({"run", "data.txt", "-q", "-o", "/dev/null"}, dir.path());
  EXPECT_EQ(to_null.status, 0) << to_null.err;

  const CliResult to_stdout =
      run_orlo_duk({"run", "data.txt", "-q", "-o", "/dev/stdout"}, dir.path());
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
  // The captured stream may hold other text around the output, so the reference is searched for
  // inside it.
  EXPECT_NE(to_stdout.out.find(reference), std::string::npos) << to_stdout.out;

  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  std::string from_fifo;
  // Opening one end of a fifo blocks until the other end is opened. The reader therefore needs its
  // own thread, started before the program is run and waited for.
  std::thread reader([&] { from_fifo = read_file(dir.file("fifo")); });
  const CliResult to_fifo = run_orlo_duk({"run", "data.txt", "-q", "-o", "fifo"}, dir.path());
  // Must precede any use of `from_fifo`: the thread writes that string, and join both ends the
  // writing and makes the result visible here.
  reader.join();
  EXPECT_EQ(to_fifo.status, 0) << to_fifo.err;
  EXPECT_EQ(from_fifo, reference);

  // A second hard link stays a link to the new content.
  write_file(dir.file("linked.sig"), kPreviousOutput);
  // Both names now refer to one file. Renaming a new file over linked.sig would leave the second
  // name with the previous content, which the comparison below would show.
  fs::create_hard_link(dir.file("linked.sig"), dir.file("other name.sig"));
  EXPECT_EQ(run_orlo_duk({"run", "data.txt", "-q", "-o", "linked.sig"}, dir.path()).status, 0);
  EXPECT_EQ(read_file(dir.file("other name.sig")), reference);

  // Writable files in a folder where no temporary file can be made are written in place.
  fs::create_directory(dir.file("locked"));
  // The files must be made before the folder is closed, since mode 0555 lets nobody but root
  // create one there.
  for (const char* name : {"locked/data.mod", "locked/data.sig"}) {
    write_file(dir.file(name), "previous\n");
    ::chmod(dir.file(name).c_str(), 0666);
  }
  ::chmod(dir.file("locked").c_str(), 0555);
  ::chmod(dir.path().c_str(), 0777);
  // Run unprivileged so that the closed folder counts. The results table is switched off because
  // it would be a new file, and in this folder only existing files can be written.
  const CliResult locked = run_orlo_duk(
      {"run", "data.txt", "-q", "--no-table", "-m", "locked/data.mod", "-o", "locked/data.sig"},
      dir.path(), true);
  ::chmod(dir.file("locked").c_str(), 0755);
  EXPECT_EQ(locked.status, 0) << locked.err;
  EXPECT_EQ(read_file(dir.file("locked/data.sig")), reference);
  // The data.mod beside the data comes from the runs above, which gave no -m; the one written in
  // place must hold the same bytes.
  EXPECT_EQ(read_file(dir.file("locked/data.mod")), read_file(dir.file("data.mod")));
}
