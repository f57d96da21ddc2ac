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

TEST_F(RunSequence, FailedOrloSkipsDukAndStillCompletes) {
  settings_.data_file = dir_.file("missing.txt");
  RecordingReporter reporter;
  run_sequence(reporter, settings_, memory_);
  EXPECT_EQ(reporter.verbose_log().rfind("Input file is NULLTotal elapsed time was : ", 0), 0u);
  EXPECT_EQ(reporter.verbose_log().find("DUK-"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(settings_.output_file));
  EXPECT_EQ(reporter.status(), "Execution Complete.");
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
