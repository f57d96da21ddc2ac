// The files of a whole run on a fixed experiment, byte for byte: any change of a digit, a line
// end or a field width shows here. Set ORLO_DUK_UPDATE_GOLDEN=1 to rewrite the golden files
// after a deliberate change, and review the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "estimator/estimator_memory.h"
#include "run/recording_reporter.h"
#include "run/run_sequence.h"
#include "support/test_files.h"

namespace {

// The first line where the two texts differ, with both versions, or "" when they are equal.
std::string first_difference(const std::string& expected, const std::string& actual) {
  std::size_t line = 1, start = 0;
  while (true) {
    const std::size_t end_e = expected.find('\n', start);
    const std::size_t end_a = actual.find('\n', start);
    const std::string e =
        expected.substr(start, end_e == std::string::npos ? end_e : end_e - start + 1);
    const std::string a =
        actual.substr(start, end_a == std::string::npos ? end_a : end_a - start + 1);
    if (e != a) {
      return "line " + std::to_string(line) + ":\n  expected: " + e + "\n  actual:   " + a;
    }
    if (end_e == std::string::npos) return "";
    start = end_e + 1;
    ++line;
  }
}

void expect_golden(const std::string& actual_path, const std::string& golden_name) {
  SCOPED_TRACE(golden_name);
  const std::string golden_path = fixture_path("golden/" + golden_name);
  const std::string actual = read_file(actual_path);
  if (std::getenv("ORLO_DUK_UPDATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(fixture_path("golden"));
    write_file(golden_path, actual);
  }
  ASSERT_TRUE(std::filesystem::exists(golden_path)) << golden_path;
  const std::string expected = read_file(golden_path);
  EXPECT_TRUE(expected == actual) << first_difference(expected, actual);
}

// The whole run with both traces on `threads` threads; its files must not change by a byte with
// the thread count, so every count compares with the same golden files.
void run_small_experiment_and_compare(int threads) {
  TempDir dir;
  const std::string data = dir.file("small.txt");
  std::filesystem::copy_file(fixture_path("small_experiment.txt"), data);
  RunSettings settings;
  settings.data_file = data;
  settings.model_file = dir.file("small.mod");
  settings.output_file = dir.file("small.sig");
  settings.write_evolution = true;
  settings.orlo_verbose = true;
  settings.duk_verbose = true;
  settings.thread_count = threads;
  EstimatorMemory memory;
  RecordingReporter reporter;
  run_sequence(reporter, settings, memory);
  ASSERT_FALSE(reporter.stop_requested()) << reporter.verbose_log();

  expect_golden(settings.model_file, "small.mod");
  expect_golden(settings.output_file, "small.sig");
  expect_golden(data + ".evolution", "small.txt.evolution");
  expect_golden(data + ".ORLOdebug", "small.txt.ORLOdebug");
  expect_golden(data + ".DUKdebug", "small.txt.DUKdebug");
}

TEST(GoldenOutput, WholeRunOnTheSmallExperimentWritesTheRecordedFilesOnOneAndOnFourThreads) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    run_small_experiment_and_compare(threads);
  }
}

}  // namespace
