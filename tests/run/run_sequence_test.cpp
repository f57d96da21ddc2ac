#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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
  void enter_running_state() override { events.push_back("running " + reporter_.status()); }
  void enter_idle_state() override { events.push_back("idle " + reporter_.status()); }
  std::vector<std::string> events;

 private:
  RecordingReporter& reporter_;
};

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
  EXPECT_EQ(reporter.progress(), 0);
  EXPECT_EQ(reporter.progress_steps_total(), 7);
  EXPECT_EQ(reporter.status(), "Execution Complete.");
  ASSERT_EQ(window.events.size(), 2u);
  EXPECT_EQ(window.events[1], "idle Status:\r\nupdating files...");
}

TEST_F(RunSequence, FailedOrloSkipsDukAndEndsSayingWhatFailed) {
  settings_.data_file = dir_.file("missing.txt");
  RecordingReporter reporter;
  run_sequence(reporter, settings_, memory_);
  // The engines' log text stays as it was; a window puts each message on a line of its own.
  EXPECT_EQ(reporter.verbose_log().rfind("Input file is NULLTotal elapsed time was : ", 0), 0u);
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
  window.reporter = &reporter;
  settings_.run_orlo = false;
  settings_.run_duk = false;
  start_run(reporter, settings_, memory_, &window).join();
  EXPECT_EQ(window.ends, 1);
  EXPECT_EQ(window.status_at_end, "Execution Complete.");
}

struct StopCase {
  const char* events;  // in order: a = abort, f = failure "text\r\nmore", c = clear_stop
  const char* closing;
};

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
    for (const char* event = c.events; *event != '\0'; ++event) {
      if (*event == 'a') reporter.request_stop();
      if (*event == 'f') reporter.report_failure("first line\r\nsecond line\r\n");
      if (*event == 'c') reporter.clear_stop();
    }
    EXPECT_EQ(closing_status(reporter.stop_reason()), c.closing);
  }
  // A message that starts with a line end, and one that has no text at all.
  using Reason = StatusReporter::StopReason;
  EXPECT_EQ(
      closing_status(Reason{StatusReporter::StopCause::kFailed, "\r\nDebug file can't be opened"}),
      "Execution failed: Debug file can't be opened");
  EXPECT_EQ(closing_status(Reason{StatusReporter::StopCause::kFailed, "\r\n"}),
            "Execution failed: (no message)");
}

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
  EXPECT_TRUE(std::filesystem::exists(alternative + ".DUKdebug"));
  EXPECT_EQ(read_file(settings_.output_file).substr(0, 13), "ID Name X0 Y0");
}

TEST_F(RunSequence, NextRunClearsTheStopFlagOfAFailedOne) {
  RecordingReporter reporter;
  reporter.report_failure("earlier failure");
  start_run(reporter, settings_, memory_).join();
  EXPECT_FALSE(reporter.stop_requested()) << reporter.verbose_log();
  EXPECT_TRUE(std::filesystem::exists(settings_.output_file));
}

}  // namespace
