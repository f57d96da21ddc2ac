/*
 * Checks what a run of the two engines over a small simulated data set leaves behind: the model
 * and output files, the log, the closing status and the window's state changes. run_sequence works
 * on the calling thread; start_run first clears an earlier stop and then runs on a worker thread,
 * which the tests join before they look at the reporter. Both engines report through one reporter,
 * and the first abort or failure it holds decides the closing status. The reporters and windows
 * defined here record these calls or throw from inside them.
 */
#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "estimator/estimator_memory.h"
#include "run/recording_reporter.h"
#include "support/simulated_data.h"
#include "support/test_files.h"

namespace {

// Records the window's state changes among the reporter's status writes.
class RecordingWindow : public RunWindow {
 public:
  explicit RecordingWindow(RecordingReporter& reporter) : reporter_(reporter) {}
  // Each event carries the status text as it stood at the call, so one string shows how the state
  // change and the status writes were ordered. "running " with nothing after it means that no
  // status had been written yet.
  void enter_running_state() override { events.push_back("running " + reporter_.status()); }
  void enter_idle_state() override { events.push_back("idle " + reporter_.status()); }
  std::vector<std::string> events;

 private:
  // Not owned: each test declares its reporter before its window, so the reporter outlives this
  // reference.
  RecordingReporter& reporter_;
};

// Gives each test its own folder with data for ten genes. The model and output files are only
// named here, not created, so whether they exist after a run tells which engine got as far as
// writing. Both engines run unless a test turns one off.
class RunSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    SimulationRecipe recipe;
    recipe.genes = 10;
    write_file(dir_.file("data.txt"), simulated_data_text(recipe));
    settings_.data_file = dir_.file("data.txt");
    settings_.model_file = dir_.file("data.mod");
    settings_.output_file = dir_.file("data.sig");
    settings_.use_tolerance = true;
    settings_.tolerance = 1e9;  // seven master iterations keep the tests quick
  }
  TempDir dir_;
  RunSettings settings_;
  EstimatorMemory memory_;
};

TEST_F(RunSequence, WithNoEngineTickedOnlyCompletes) {
  settings_.run_orlo = false;
  settings_.run_duk = false;
  RecordingReporter reporter;
  RecordingWindow window(reporter);
  EXPECT_EQ(run_sequence(reporter, settings_, memory_, &window), 0);
  EXPECT_EQ(reporter.status(), "Execution Complete.");
  EXPECT_EQ(reporter.progress_steps_total(), 0);
  // The bare "idle " shows that the window goes idle before the closing status is written;
  // otherwise the event would read "idle Execution Complete.".
  EXPECT_EQ(window.events, (std::vector<std::string>{"running ", "idle "}));
  EXPECT_FALSE(std::filesystem::exists(settings_.model_file));
}

TEST_F(RunSequence, RunsOrloThenDukAndEndsWithProgressResetAndExecutionComplete) {
  RecordingReporter reporter;
  RecordingWindow window(reporter);
  run_sequence(reporter, settings_, memory_, &window);
  EXPECT_FALSE(reporter.stop_requested()) << reporter.verbose_log();
  EXPECT_TRUE(std::filesystem::exists(settings_.model_file));
  EXPECT_TRUE(std::filesystem::exists(settings_.output_file));
  // Progress returns to 0 while the total stays at 7, the number of master iterations that the
  // fixture's huge tolerance leaves.
  EXPECT_EQ(reporter.progress(), 0);
  EXPECT_EQ(reporter.progress_steps_total(), 7);
  EXPECT_EQ(reporter.status(), "Execution Complete.");
  ASSERT_EQ(window.events.size(), 2u);
  // The window goes idle while the last engine status is still showing. Engine statuses carry the
  // "Status:" line in front; the closing status does not.
  EXPECT_EQ(window.events[1], "idle Status:\r\nupdating files...");
}

TEST_F(RunSequence, FailedOrloSkipsDukAndEndsSayingWhatFailed) {
  settings_.data_file = dir_.file("missing.txt");
  RecordingReporter reporter;
  run_sequence(reporter, settings_, memory_);
  // The engines' log text stays as it was; a window puts each message on a line of its own.
  EXPECT_EQ(reporter.verbose_log().rfind("Input file is NULLTotal elapsed time was : ", 0), 0u);
  // DUK would have logged "DUK- Bad input file" for the same missing path, so the absent prefix
  // shows that it was not started, rather than started and failed.
  EXPECT_EQ(reporter.verbose_log().find("DUK-"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(settings_.output_file));
  EXPECT_EQ(reporter.status(), "Execution failed: Input file is NULL");
}

TEST_F(RunSequence, AbortedRunEndsSayingSo) {
  RecordingReporter reporter;
  RecordingWindow window(reporter);
  // Abort pressed as the run starts (start_run's clear is not part of run_sequence).
  reporter.request_stop();
  run_sequence(reporter, settings_, memory_, &window);
  EXPECT_EQ(reporter.status(), "Execution aborted.");
  EXPECT_FALSE(std::filesystem::exists(settings_.model_file));
  EXPECT_FALSE(std::filesystem::exists(settings_.output_file));
}

TEST_F(RunSequence, WorkerTellsTheWindowThatTheRunEndedAfterItsLastReport) {
  struct EndWindow : RunWindow {
    RecordingReporter* reporter = nullptr;
    std::string status_at_end;
    int ends = 0;
    void enter_running_state() override {}
    void enter_idle_state() override {}
    void run_ended() override {
      ++ends;
      status_at_end = reporter->status();
    }
  } window;
  RecordingReporter reporter;
  // Must be set before start_run, because run_ended reads the status through this pointer on the
  // worker thread.
  window.reporter = &reporter;
  settings_.run_orlo = false;
  settings_.run_duk = false;
  // join() makes the worker's writes to the window's plain members visible to the checks below, so
  // they need no lock.
  start_run(reporter, settings_, memory_, &window).join();
  EXPECT_EQ(window.ends, 1);
  EXPECT_EQ(window.status_at_end, "Execution Complete.");
}

struct StopCase {
  const char* events;  // in order: a = abort, f = failure "text\r\nmore", c = clear_stop
  const char* closing;
};

// The first cause wins and later ones do not replace it: "fa" stays a failure and "af" stays an
// abort. A clear forgets the cause, so in "fca" the abort counts as the first again. Of the
// two-line failure text only "first line" reaches the status.
TEST(ClosingStatus, NamesTheFirstOfAbortAndFailureSinceTheLastClear) {
  const StopCase cases[] = {
      {"", "Execution Complete."},
      {"a", "Execution aborted."},
      {"f", "Execution failed: first line"},
      {"af", "Execution aborted."},
      {"fa", "Execution failed: first line"},
      {"fc", "Execution Complete."},
      {"fca", "Execution aborted."},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.events);
    RecordingReporter reporter;
    // One character is one call on a fresh reporter; the empty string makes no call and so checks
    // the initial state.
    for (const char* event = c.events; *event != '\0'; ++event) {
      if (*event == 'a') reporter.request_stop();
      if (*event == 'f') reporter.report_failure("first line\r\nsecond line\r\n");
      if (*event == 'c') reporter.clear_stop();
    }
    EXPECT_EQ(closing_status(reporter.stop_reason()), c.closing);
  }
  // A message that starts with a line end, and one that has no text at all.
  using Reason = StatusReporter::StopReason;
  // closing_status takes the first line that has text, so a leading line end is skipped. When
  // nothing is left, a fixed placeholder stands in and the status does not end in a bare colon.
  EXPECT_EQ(
      closing_status(Reason{StatusReporter::StopCause::kFailed, "\r\nDebug file can't be opened"}),
      "Execution failed: Debug file can't be opened");
  EXPECT_EQ(closing_status(Reason{StatusReporter::StopCause::kFailed, "\r\n"}),
            "Execution failed: (no message)");
}

// The two inputs differ in size, ten genes against one, so the gene counts in the log tell which
// file each engine read.
TEST_F(RunSequence, AlternativeFileFeedsDukWhileOrloReadsTheDataFile) {
  const std::string alternative = dir_.file("alternative.txt");
  write_file(alternative, "ID Name X0 Y0\nonly one 100 120\n");
  settings_.use_alternative_file = true;
  settings_.alternative_file = alternative;
  settings_.duk_verbose = true;
  RecordingReporter reporter;
  run_sequence(reporter, settings_, memory_);
  ASSERT_FALSE(reporter.stop_requested()) << reporter.verbose_log();
  EXPECT_NE(reporter.verbose_log().find("Found 10 genes\r\n"), std::string::npos);  // ORLO
  EXPECT_NE(reporter.verbose_log().find("Found 1 genes\r\n"), std::string::npos);   // DUK
  // The trace is named after the file DUK read, so its place is further proof of the input used.
  EXPECT_TRUE(std::filesystem::exists(alternative + ".DUKdebug"));
  // The output repeats the input's header line before its own columns; "ID Name X0 Y0" is 13
  // characters long.
  EXPECT_EQ(read_file(settings_.output_file).substr(0, 13), "ID Name X0 Y0");
}

TEST_F(RunSequence, NextRunClearsTheStopFlagOfAFailedOne) {
  RecordingReporter reporter;
  reporter.report_failure("earlier failure");
  // The clear in start_run is what this test rests on: with the earlier failure still set, the
  // engines would stop at once and write no output.
  start_run(reporter, settings_, memory_).join();
  EXPECT_FALSE(reporter.stop_requested()) << reporter.verbose_log();
  EXPECT_TRUE(std::filesystem::exists(settings_.output_file));
}

}  // namespace

namespace {

// A reporter whose status write throws when it starts with `trigger`, once.
class ThrowingReporter : public RecordingReporter {
 public:
  ThrowingReporter(std::string trigger, std::exception_ptr error)
      : trigger_(std::move(trigger)), error_(std::move(error)) {}

 protected:
  // Records the text first, so the status is kept even when this call throws. The exception leaves
  // through the engine's own status write, just as a failure inside the engine would.
  void show_status(const std::string& full_text) override {
    RecordingReporter::show_status(full_text);
    // The test is for a prefix that includes the "Status:" line, so a closing status cannot set it
    // off.
    if (error_ && full_text.rfind("Status:\r\n" + trigger_, 0) == 0) {
      std::exception_ptr error = error_;
      // Cleared before the throw, so that reporting the failure through this same reporter cannot
      // throw a second time.
      error_ = nullptr;
      std::rethrow_exception(error);
    }
  }

 private:
  std::string trigger_;
  std::exception_ptr error_;
};

}  // namespace

// The cases cover three kinds of exception: bad_alloc gets its own wording, a std::exception gives
// its what() text, and anything else, here an int, becomes "unexpected failure". The first two are
// thrown while ORLO runs; the last two have ORLO off, so they strike in DUK's part. In each case
// both files must keep their earlier content.
TEST_F(RunSequence, AnyExceptionInAnEngineIsAReportedFailureThatKeepsThePreviousFiles) {
  write_file(settings_.model_file, "previous model\n");
  write_file(settings_.output_file, "previous output\n");
  const struct {
    const char* trigger;  // a status the engine writes while it runs
    bool run_orlo;
    // An exception_ptr can hold a value of any type, which lets one table mix standard exceptions
    // with a plain int.
    std::exception_ptr error;
    const char* message;
  } cases[] = {
      {"Reading expression data", true, std::make_exception_ptr(std::bad_alloc()),
       "Error: out of memory; the run was ended\r\n"},
      {"Iterations in progress", true, std::make_exception_ptr(std::runtime_error("disk gone")),
       "Error: disk gone; the run was ended\r\n"},
      {"DUK-Reading data file", false, std::make_exception_ptr(std::bad_alloc()),
       "Error: out of memory; the run was ended\r\n"},
      {"updating files", false, std::make_exception_ptr(42),
       "Error: unexpected failure; the run was ended\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trigger);
    // With ORLO off, DUK takes its parameters from this file, so a header and five numbers replace
    // the placeholder text. model_before is read after this write and so holds for both kinds of
    // case.
    if (!c.run_orlo) write_file(settings_.model_file, "t\n0.1 0.1 0.5 30 30\n");
    const std::string model_before = read_file(settings_.model_file);
    settings_.run_orlo = c.run_orlo;
    ThrowingReporter reporter(c.trigger, c.error);
    std::thread worker = start_run(reporter, settings_, memory_);
    // An exception that escaped the worker thread would end the whole process through
    // std::terminate, so getting past the join already shows that it was caught.
    worker.join();
    EXPECT_TRUE(reporter.stop_requested());
    EXPECT_NE(reporter.verbose_log().find(c.message), std::string::npos) << reporter.verbose_log();
    // The run ends saying what failed: the message without its line end.
    const std::string message = c.message;
    EXPECT_EQ(reporter.status(), "Execution failed: " + message.substr(0, message.find('\r')));
    EXPECT_EQ(read_file(settings_.model_file), model_before);
    EXPECT_EQ(read_file(settings_.output_file), "previous output\n");
  }
}

// The third number, 2, is rho_eps and lies outside -1 to 1. The same file is refused in both
// roles: as ORLO's starting point and as the model DUK reads.
TEST_F(RunSequence, RefusesABadModelBeforeAnyEngineStarts) {
  write_file(dir_.file("bad.mod"), "t\n0.1 0.1 2 30 30\n");
  const std::string refused = "Error: model file '" + dir_.file("bad.mod") +
                              "' rho_eps is 2; a correlation must lie between -1 and 1\r\n";
  // As ORLO's initial parameters: ORLO does not start, so no model is written.
  settings_.use_initial_parameters = true;
  settings_.initial_parameters_file = dir_.file("bad.mod");
  RecordingReporter orlo;
  run_sequence(orlo, settings_, memory_);
  // The whole log is compared, not searched, so a single line from an engine that had started
  // would fail the test.
  EXPECT_EQ(orlo.verbose_log(), refused);
  EXPECT_FALSE(std::filesystem::exists(settings_.model_file));

  // As the model of DUK alone.
  settings_.use_initial_parameters = false;
  // ORLO must be off here, or the model it fits would take the place of the bad one before DUK
  // reads it.
  settings_.run_orlo = false;
  settings_.model_file = dir_.file("bad.mod");
  RecordingReporter duk;
  run_sequence(duk, settings_, memory_);
  EXPECT_EQ(duk.verbose_log(), refused);
  EXPECT_FALSE(std::filesystem::exists(settings_.output_file));
}

namespace {

// The desktop program sets no table name: the table goes beside the output file, and the log
// closes with the count and the method, also when the output is not named after the data.
TEST_F(RunSequence, WritesTheResultsTableBesideTheOutputAndEndsTheLogWithTheCount) {
  // The table's name comes from the output file with its extension replaced: elsewhere.sig gives
  // elsewhere.tsv, though the data file is data.txt.
  settings_.output_file = dir_.file("elsewhere.sig");
  RecordingReporter reporter;
  run_sequence(reporter, settings_, memory_);
  const std::string table = read_file(dir_.file("elsewhere.tsv"));
  EXPECT_TRUE(
      table.starts_with("ID\tName\tline\tn\tmu_X\tmu_Y\tAveExpr\tlogFC\tlambda\tP.Value\t"
                        "adj.P.Val\tmuRATIO\ttempered\n"))
      << table;
  const std::string log = reporter.verbose_log();
  const std::string last = " genes at adj.P.Val <= 0.05 (p-values: moderated)\r\n";
  EXPECT_TRUE(log.ends_with(last)) << log;

  // No table when asked for none; a failed DUK writes neither table nor count.
  std::filesystem::remove(dir_.file("elsewhere.tsv"));
  // This run uses DUK alone and reads the model that the first run wrote to data.mod, so the order
  // of the runs matters. The first table was removed above, or the check for no table would find
  // it.
  settings_.write_table = false;
  settings_.run_orlo = false;
  RecordingReporter quiet;
  run_sequence(quiet, settings_, memory_);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("elsewhere.tsv")));
  // The count closes the log even when no table is written, so it does not depend on the table.
  EXPECT_TRUE(quiet.verbose_log().ends_with(last)) << quiet.verbose_log();

  settings_.write_table = true;
  // The missing model makes DUK fail. The run before left no table, so one found below could only
  // come from this run.
  settings_.model_file = dir_.file("missing.mod");
  RecordingReporter failed;
  run_sequence(failed, settings_, memory_);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("elsewhere.tsv")));
  // The closing count line contains "adj.P.Val", so its absence from the log means that no count
  // was given.
  EXPECT_EQ(failed.verbose_log().find("adj.P.Val"), std::string::npos) << failed.verbose_log();
}

}  // namespace
