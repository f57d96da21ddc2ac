/*
 * Checks how a reporter turns status texts, log text, failures and progress steps into console
 * lines, while keeping an exact copy of the log in verbose_log. Status lines are trimmed and
 * appear on the console only; log text and failures go to both. The reporter remembers what stands
 * on the current line, so the order of calls decides about line breaks, suppressed repeats and the
 * redrawing of the bar. Numeric errors go to a stream of their own, and failures of either sort
 * ask the run to stop.
 */
#include "run/console_reporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "numeric/numeric_fatal.h"
#include "support/test_files.h"

namespace {

// A console on an anonymous temporary file: not a terminal, so no bar unless forced.
class ConsoleFile {
 public:
  ConsoleFile() : stream_(open_text("")) {}
  ~ConsoleFile() { std::fclose(stream_); }
  // The object owns its stream, and a copy would close it a second time.
  ConsoleFile(const ConsoleFile&) = delete;
  ConsoleFile& operator=(const ConsoleFile&) = delete;
  std::FILE* stream() const { return stream_; }
  // The tests call this between calls to the reporter as well, to see what has been printed so
  // far.
  std::string text() const { return read_stream(stream_); }

 private:
  std::FILE* stream_;
};

// The options only borrow the streams. Both ConsoleFile objects must be declared before the
// reporter, so that they outlive it: its destructor may still print.
ConsoleReporterOptions options_on(const ConsoleFile& console, const ConsoleFile& fatal) {
  ConsoleReporterOptions options;
  options.stream = console.stream();
  options.fatal_stream = fatal.stream();
  return options;
}

}  // namespace

TEST(ConsoleReporter, PrintsEachStatusAsOneTrimmedLineWithoutThePrefix) {
  struct Case {
    std::string text;
    bool bare;
    std::string printed;
  };
  // Line breaks and spaces at the ends are cut off, and a run of line breaks inside becomes one
  // space, so "second\n\nthird" gives "second third". A text with nothing left prints nothing, not
  // even an empty line.
  const Case cases[] = {
      {"Found 12 genes\r\n", false, "Found 12 genes\n"},
      {"non-negative mus only.\n ", false, "non-negative mus only.\n"},
      {"rho_delta forced to zero, ", false, "rho_delta forced to zero,\n"},
      {"Execution Complete.", true, "Execution Complete.\n"},
      {"  first\r\nsecond\n\nthird ", false, "first second third\n"},
      {"Warning: This is the maximum of number of allowed iterations\n", false,
       "Warning: This is the maximum of number of allowed iterations\n"},
      {" \r\n", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ConsoleFile console, fatal;
    {
      // The inner scope destroys the reporter before the text is read, so anything it prints at
      // the end is included.
      ConsoleReporter reporter(options_on(console, fatal));
      if (c.bare) {
        reporter.set_status_bare(c.text);
      } else {
        reporter.set_status(c.text);
      }
    }
    EXPECT_EQ(console.text(), c.printed);
  }
}

TEST(ConsoleReporter, PrintsTheLogAsItGrowsWithWindowsLineEndsAsNewlinesAndRecordsItExactly) {
  ConsoleFile console, fatal;
  ConsoleReporter reporter(options_on(console, fatal));
  reporter.append_verbose("Found 3 genes\r\n");
  EXPECT_EQ(console.text(), "Found 3 genes\n");
  // Log text may arrive in pieces. The line stays open until its line end comes, so the two calls
  // give one console line.
  reporter.append_verbose("Optimization completed in ");
  reporter.append_verbose("7 iterations.\r\n");
  reporter.set_status("Final objective value 1.000000\r\n");

  EXPECT_EQ(console.text(),
            "Found 3 genes\nOptimization completed in 7 iterations.\nFinal objective value "
            "1.000000\n");
  // The record keeps the "\r\n" that the console turns into "\n", and it does not contain the
  // status text.
  EXPECT_EQ(reporter.verbose_log(), "Found 3 genes\r\nOptimization completed in 7 iterations.\r\n");
}

TEST(ConsoleReporter, PrintsALogLineThatRepeatsTheStatusLineJustPrintedOnlyOnce) {
  ConsoleFile console, fatal;
  ConsoleReporter reporter(options_on(console, fatal));
  reporter.set_status("Found 3 genes\r\n");
  // This copy is left out on the console because the status line above it says the same. The next
  // one is printed, so three calls give two lines, while the record holds both log texts.
  reporter.append_verbose("Found 3 genes\r\n");
  reporter.append_verbose("Found 3 genes\r\n");  // no longer right after the status
  reporter.set_status("Final objective value 2.5\r\n");
  // "2.50" is not the "2.5" of the status, so it is printed: only an equal text counts as a
  // repeat, not a shared beginning.
  reporter.append_verbose("Final objective value 2.50\r\n");

  EXPECT_EQ(console.text(),
            "Found 3 genes\nFound 3 genes\nFinal objective value 2.5\nFinal objective value "
            "2.50\n");
  EXPECT_EQ(reporter.verbose_log(),
            "Found 3 genes\r\nFound 3 genes\r\nFinal objective value 2.50\r\n");
}

TEST(ConsoleReporter, StartsAStatusLineOfItsOwnAfterLogTextWithoutLineEnd) {
  ConsoleFile console, fatal;
  {
    ConsoleReporter reporter(options_on(console, fatal));
    reporter.append_verbose("partial");
    reporter.set_status("next stage");
    // No further call ends this line; the destructor does, which is why the console is read after
    // the scope.
    reporter.append_verbose("tail");
  }
  EXPECT_EQ(console.text(), "partial\nnext stage\ntail\n");
}

TEST(ConsoleReporter, FailuresEndTheirConsoleLineButRunTogetherInTheRecordedLog) {
  ConsoleFile console, fatal;
  ConsoleReporter reporter(options_on(console, fatal));
  EXPECT_FALSE(reporter.failure_reported());
  // The text has no line end. The console adds one, but the record must keep the text as given, so
  // the first two failures run together there.
  reporter.report_failure("DUK- Bad input file");
  reporter.report_failure("DUK- Bad model file");
  reporter.report_failure("Error: No X0 column in data file\r\n");

  EXPECT_EQ(console.text(),
            "DUK- Bad input file\nDUK- Bad model file\nError: No X0 column in data file\n");
  EXPECT_EQ(reporter.verbose_log(),
            "DUK- Bad input fileDUK- Bad model fileError: No X0 column in data file\r\n");
  EXPECT_TRUE(reporter.stop_requested());
  EXPECT_TRUE(reporter.failure_reported());
  EXPECT_FALSE(reporter.numeric_fatal_seen());
  // A reported failure is ordinary output; the other stream is reserved for numeric errors.
  EXPECT_EQ(fatal.text(), "");
}

TEST(ConsoleReporter, QuietLeavesOutStatusAndBarButPrintsTheLog) {
  ConsoleFile console, fatal;
  ConsoleReporterOptions options = options_on(console, fatal);
  options.quiet = true;
  // Asks for the bar by force, to show that quiet takes precedence over it.
  options.progress_bar = ConsoleReporterOptions::ProgressBar::always;
  {
    ConsoleReporter reporter(options);
    reporter.set_status("Beginning ORLO...\r\n");
    reporter.step_progress();
    reporter.append_verbose("Found 3 genes\r\n");
    reporter.report_failure("Input file is NULL");
    reporter.set_status_bare("Execution Complete.");
    EXPECT_EQ(reporter.verbose_log(), "Found 3 genes\r\nInput file is NULL");
  }
  EXPECT_EQ(console.text(), "Found 3 genes\nInput file is NULL\n");
}

TEST(ConsoleReporter, NumericFatalPrintsItsConsoleTextExactlyOnceAndStopsTheRun) {
  // The two kinds of error are worded differently on the console, so the expected texts are taken
  // from the error itself.
  const NumericFatal fatals[] = {
      NumericFatal::single_line("Error: Determinant of correlation matrix is not positive"),
      NumericFatal::toolkit("too many iterations in frprmn"),
  };
  for (const bool quiet : {false, true}) {
    for (const NumericFatal& fatal_error : fatals) {
      SCOPED_TRACE(fatal_error.message() + (quiet ? " (quiet)" : ""));
      ConsoleFile console, fatal;
      ConsoleReporterOptions options = options_on(console, fatal);
      options.quiet = quiet;
      ConsoleReporter reporter(options);
      reporter.report_numeric_fatal(fatal_error);

      // Quiet makes no difference here: an error that ends the run is printed in either mode,
      // once, and not on the normal stream too.
      EXPECT_EQ(fatal.text(), fatal_error.console_text());
      EXPECT_EQ(console.text(), "");
      EXPECT_TRUE(reporter.stop_requested());
      EXPECT_TRUE(reporter.numeric_fatal_seen());
      EXPECT_TRUE(reporter.failure_reported());
      // The record takes the window text, which is a separate form from the console text checked
      // above.
      EXPECT_EQ(reporter.verbose_log(), fatal_error.window_text());
    }
  }
}

TEST(ConsoleReporter, NumericFatalOnTheConsoleStreamStartsOnALineOfItsOwn) {
  ConsoleFile console;
  ConsoleReporterOptions options;
  options.stream = console.stream();
  // With both outputs on one stream, the open line "partial" has to be ended first, or the error
  // would be attached to it.
  options.fatal_stream = console.stream();
  ConsoleReporter reporter(options);
  reporter.append_verbose("partial");
  reporter.report_numeric_fatal(
      NumericFatal::single_line("Error: Determinant of correlation matrix is not positive"));
  EXPECT_EQ(console.text(), "partial\nError: Determinant of correlation matrix is not positive\n");
}

TEST(ConsoleReporter, DrawsNoProgressWhenTheStreamIsNotATerminal) {
  ConsoleFile console, fatal;
  ConsoleReporter reporter(options_on(console, fatal));
  for (int i = 0; i < 3; ++i) reporter.step_progress();
  reporter.reset_progress();
  EXPECT_EQ(console.text(), "");
  reporter.step_progress();
  // Steps are counted even when no bar is drawn. The three steps before the reset are gone, so one
  // more gives 1.
  EXPECT_EQ(reporter.progress(), 1);
}

TEST(ConsoleReporter, DrawsTheBarOverTheStatusThatFollowsEachStep) {
  ConsoleFile console, fatal;
  ConsoleReporterOptions options = options_on(console, fatal);
  options.progress_bar = ConsoleReporterOptions::ProgressBar::always;
  {
    ConsoleReporter reporter(options);
    reporter.set_status("Iterations in progress...");
    // The first pass sets its status before any step, so it is printed as a normal line. From then
    // on each status follows a step and replaces the text behind the bar. After the loop 125 steps
    // are done: 125 of 250 fills 10 of the 20 cells.
    for (int j = 0; j < 125; ++j) {
      reporter.set_status("ORLO Iteration number " + std::to_string(j) + "...");
      reporter.step_progress();
    }
    const std::string drawn = console.text();
    // Two status lines, then one bar line redrawn with "\r" for every iteration.
    EXPECT_TRUE(
        drawn.starts_with("Iterations in progress...\nORLO Iteration number 0...\n"
                          "\r[....................] 1/250 ORLO Iteration number 0..."))
        << drawn.substr(0, 120);
    // Both line ends come from the first two status lines; the redraws use "\r" alone, so the bar
    // never scrolls.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\n'), 2);
    EXPECT_TRUE(drawn.ends_with("\r[##########..........] 125/250 ORLO Iteration number 124..."))
        << drawn.substr(drawn.size() - 80);

    reporter.append_verbose("Total elapsed time was : 1.0\r\n");
    reporter.reset_progress();
    reporter.set_status_bare("Execution Complete.");
  }
  // The log line wipes the bar line and stands in its place, the bar line comes back under it,
  // and the reset leaves it on screen.
  const std::string bar = "[##########..........] 125/250 ORLO Iteration number 124...";
  const std::string drawn = console.text();
  // The wipe writes as many spaces as the bar line has characters. With fewer, its tail would
  // remain visible behind a shorter log line.
  EXPECT_TRUE(drawn.ends_with("\r" + std::string(bar.size(), ' ') +
                              "\rTotal elapsed time was : 1.0\n\r" + bar +
                              "\nExecution Complete.\n"))
      << drawn.substr(drawn.size() - 200);
}

TEST(ConsoleReporter, WithTheBarEveryStatusNotFollowingAStepEndsItsLine) {
  ConsoleFile console, fatal;
  ConsoleReporterOptions options = options_on(console, fatal);
  options.progress_bar = ConsoleReporterOptions::ProgressBar::always;
  ConsoleReporter reporter(options);
  reporter.set_status("ORLO Iteration number 0...");
  reporter.step_progress();
  // This status follows a step, so it goes behind the bar. The equal log text after it is not
  // printed again, and the next status, with no step before it, stands on a line of its own.
  reporter.set_status("Optimization completed in 1 iterations.\r\n");
  reporter.append_verbose("Optimization completed in 1 iterations.\r\n");
  reporter.set_status("updating files...");
  // An engine's own output on standard output may follow; it must find a fresh line.
  EXPECT_TRUE(console.text().ends_with(
      "\r[....................] 1/250 Optimization completed in 1 iterations.\n"
      "updating files...\n"))
      << console.text();
  EXPECT_EQ(reporter.verbose_log(), "Optimization completed in 1 iterations.\r\n");
}

TEST(ConsoleReporter, BarTextFillsInProportionToTheRangeOf250) {
  EXPECT_EQ(progress_bar_text(0), "[....................] 0/250");
  // Cells are rounded down: 12 * 20 / 250 = 0.96 gives none, and 13 * 20 / 250 = 1.04 gives one.
  // Beyond 250 both the cells and the number stop at the end of the range.
  EXPECT_EQ(progress_bar_text(12), "[....................] 12/250");
  EXPECT_EQ(progress_bar_text(13), "[#...................] 13/250");
  EXPECT_EQ(progress_bar_text(250), "[####################] 250/250");
  EXPECT_EQ(progress_bar_text(300), "[####################] 250/250");
}

TEST(ConsoleReporter, KeepsLinesWholeWhenAbortComesFromAnotherThread) {
  ConsoleFile console, fatal;
  {
    ConsoleReporter reporter(options_on(console, fatal));
    // One thread prints statuses while the other asks for a stop, which prints a line too. Both
    // use the same stream and the same memory of the current line, so without mutual exclusion the
    // texts could mix.
    std::thread worker([&reporter] {
      for (int j = 0; j < 2000; ++j) reporter.set_status("ORLO Iteration number 1...");
    });
    for (int k = 0; k < 2000; ++k) reporter.request_stop();
    // The thread holds a reference to the reporter and must end before the scope destroys it.
    worker.join();
  }
  std::istringstream lines(console.text());
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    ASSERT_TRUE(line == "ORLO Iteration number 1..." || line == "Terminating Program...") << line;
  }
  // 2000 statuses and 2000 stop requests: no line may be lost or dropped as a repeat, even though
  // the texts are equal.
  EXPECT_EQ(count, 4000);
}
