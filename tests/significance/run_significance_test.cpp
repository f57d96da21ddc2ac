#include "significance/run_significance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run/recording_reporter.h"
#include "support/overflowing_fit.h"
#include "support/simulated_data.h"
#include "support/test_files.h"

namespace {

constexpr const char* kModel60 =
    "sig_eps_x sig_eps_y  rho_eps  sig_del_x  sig_del_y\n"
    "  0.10000   0.10000  0.50000   20.00000   20.00000\n";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class RunSignificance : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = dir_.file("exp1.txt");
    model_ = dir_.file("exp1.mod");
    output_ = dir_.file("exp1.sig");
    write_file(model_, kModel60);
  }
  TempDir dir_;
  std::string input_, model_, output_;
};

TEST_F(RunSignificance, AppendsResultsToEveryDataLineAndMarksLinesWithoutAGene) {
  write_file(input_,
             "ID Name X0 Y0 X1 Y1\n"
             "# a comment before the first gene\n"
             "g1 a 100 400 110 420\n"
             "g2 b - - - -\n"
             "\n"
             "g3 c 1000 1010 990 1000\n");
  RecordingReporter reporter;
  run_significance(reporter, input_, model_, output_, false);
  ASSERT_FALSE(reporter.stop_requested()) << reporter.verbose_log();

  const auto lines = lines_of(read_file(output_));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "ID Name X0 Y0 X1 Y1      mu_X       mu_Y       lambda   muRATIO  T");
  EXPECT_EQ(lines[1], "# a comment before the first gene");
  EXPECT_EQ(lines[3], "g2 b - - - - - ");
  EXPECT_EQ(lines[4], "");
  // Data text, then mu_X, mu_Y (10.2f and a blank each), lambda (12.6f), ratio (10.4f), flag.
  for (int index : {2, 5}) {
    SCOPED_TRACE(lines[index]);
    double mu_x, mu_y, lambda, ratio;
    char flag;
    const std::string fields = lines[index].substr(lines[index].size() - 47);
    ASSERT_EQ(
        std::sscanf(fields.c_str(), "%lf %lf %lf %lf %c", &mu_x, &mu_y, &lambda, &ratio, &flag), 5);
    EXPECT_GE(lambda, 0.0);
  }
  // The changed gene scores far above the unchanged one.
  EXPECT_GT(std::stod(lines[2].substr(lines[2].size() - 25, 12)),
            10 * std::stod(lines[5].substr(lines[5].size() - 25, 12)) + 10);
}

TEST_F(RunSignificance, ReportsEveryBadFileAndLeavesThePreviousOutputIntact) {
  write_file(output_, "previous output\n");
  RecordingReporter reporter;
  run_significance(reporter, dir_.file("missing.txt"), dir_.file("missing.mod"), output_, false);
  EXPECT_EQ(reporter.verbose_log(), "DUK- Bad input fileDUK- Bad model file");
  EXPECT_EQ(read_file(output_), "previous output\n");

  RecordingReporter bad_output;
  write_file(input_, "ID Name X0 Y0\ng1 a 1 2\n");
  run_significance(bad_output, input_, model_, dir_.file("no/such/dir.sig"), false);
  EXPECT_EQ(bad_output.verbose_log(), "DUK- Bad output file");
}

TEST_F(RunSignificance, DoesNothingWhenTheStopFlagIsAlreadySet) {
  RecordingReporter reporter;
  reporter.request_stop();
  run_significance(reporter, input_, model_, output_, true);
  EXPECT_EQ(reporter.verbose_log(), "");
  EXPECT_FALSE(std::filesystem::exists(output_));
  EXPECT_FALSE(std::filesystem::exists(input_ + ".DUKdebug"));
}

TEST_F(RunSignificance, BadHeaderEndsTheRunAndKeepsThePreviousOutput) {
  write_file(input_, "ID Name A0 B0\ng1 a 1 2\n");
  write_file(output_, "previous output\n");
  RecordingReporter reporter;
  run_significance(reporter, input_, model_, output_, false);
  EXPECT_EQ(reporter.verbose_log(), "Error: No X0 column in data file\r\n");
  EXPECT_EQ(read_file(output_), "previous output\n");
}

TEST_F(RunSignificance, DebugTraceIsNamedAfterTheInputFile) {
  const std::string alternative = dir_.file("other.dat");
  write_file(alternative, "ID Name X0 Y0\ng1 a 100 120\n");
  RecordingReporter reporter;
  run_significance(reporter, alternative, model_, output_, true);
  ASSERT_FALSE(reporter.stop_requested()) << reporter.verbose_log();

  const std::string trace = read_file(alternative + ".DUKdebug");
  const std::string start = "Verbose output for DUK\r\n++++++gene 0 (g1,a)+++++++\nconstrained mu ";
  EXPECT_EQ(trace.rfind(start, 0), 0u) << trace;
  EXPECT_NE(trace.find("mu_vec before minimization 100.000000 120.000000\n"), std::string::npos);
  EXPECT_NE(trace.find("mu_vec after minimization  "), std::string::npos);
  EXPECT_NE(trace.find("\nFinal constrained mu "), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(input_ + ".DUKdebug"));
}

TEST_F(RunSignificance, DataSetWithoutGenesStillGetsItsOutput) {
  write_file(input_, "ID Name X0 Y0\ng1 a - 5\n");
  RecordingReporter reporter;
  run_significance(reporter, input_, model_, output_, false);
  EXPECT_EQ(read_file(output_),
            "ID Name X0 Y0      mu_X       mu_Y       lambda   muRATIO  T\ng1 a - 5 - \n");
}

TEST_F(RunSignificance, KeepsALambdaAbove200AsComputed) {
  // Channels a hundredfold apart over three replicates: far beyond any chi-square table.
  write_file(input_, "ID Name X0 Y0 X1 Y1 X2 Y2\ng1 a 100 10000 110 11000 95 9500\n");
  RecordingReporter reporter;
  run_significance(reporter, input_, model_, output_, false);
  ASSERT_FALSE(reporter.stop_requested()) << reporter.verbose_log();
  const std::vector<std::string> lines = lines_of(read_file(output_));
  ASSERT_EQ(lines.size(), 2u);
  std::istringstream fields(lines[1].substr(lines[1].find("9500") + 4));
  double mu_x = 0, mu_y = 0, lambda = 0;
  fields >> mu_x >> mu_y >> lambda;
  EXPECT_GT(lambda, 200.0) << lines[1];
}

TEST_F(RunSignificance, StopDuringTheFitsKeepsThePreviousOutput) {
  // Presses Abort shortly after the data are read, while the genes are being fitted, as a
  // Ctrl-C from another thread does.
  class AbortingReporter : public RecordingReporter {
   public:
    ~AbortingReporter() override {
      if (presser_.joinable()) presser_.join();
    }

   protected:
    void show_status(const std::string& text) override {
      RecordingReporter::show_status(text);
      if (text.find("Found") != std::string::npos) {
        presser_ = std::thread([this] {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          request_stop();
        });
      }
    }

   private:
    std::thread presser_;
  };
  SimulationRecipe recipe;
  recipe.genes = 50000;  // seconds of fits, so the stop lands among them
  write_file(input_, simulated_data_text(recipe));
  write_file(output_, "previous output\n");
  // On a busy machine the stop may land before the fits begin, where DUK ends without a word;
  // a few tries make sure the stop among the fits is seen.
  bool stopped_among_fits = false;
  for (int attempt = 0; attempt < 5 && !stopped_among_fits; ++attempt) {
    AbortingReporter reporter;
    run_significance(reporter, input_, model_, output_, false);
    EXPECT_EQ(read_file(output_), "previous output\n");
    stopped_among_fits =
        reporter.verbose_log().find("Early Termination of DUK\r\n") != std::string::npos;
  }
  EXPECT_TRUE(stopped_among_fits);
}

TEST_F(RunSignificance, OverflowingFitEndsTheRunWithTheDeterminantMessageNotTheProcess) {
  write_file(model_, kOverflowingModel);
  write_file(input_, kOverflowingData);
  write_file(output_, "previous output\n");
  RecordingReporter reporter;
  run_significance(reporter, input_, model_, output_, false);
  EXPECT_TRUE(reporter.stop_requested());
  EXPECT_EQ(reporter.verbose_log(),
            "Found 2 genes\r\nError: Determinant of correlation matrix is not positive\r\n");
  EXPECT_EQ(read_file(output_), "previous output\n");
}

}  // namespace

namespace {

// A gene whose fit meets an indefinite covariance ends the run; with the genes shared among
// threads the trace must still hold exactly the genes before it and its own start, and the log
// the one message, as with one thread.
TEST_F(RunSignificance, DeadEndOnAWorkerThreadEndsTheRunWithTheSameTraceAsOnOneThread) {
  // The overflowing model fits ordinary genes and meets a determinant that is not positive in
  // gene 7, whose values are near the top of the float range.
  write_file(model_, kOverflowingModel);
  std::string data = "ID Name X0 Y0 X1 Y1\n";
  for (int i = 0; i < 12; ++i) {
    data +=
        "g" + std::to_string(i) + " n " + (i == 7 ? "3e38 3e38 3e38 2e38\n" : "100 120 110 90\n");
  }
  write_file(input_, data);
  std::vector<std::string> traces, logs;
  for (const int threads : {1, 4}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    RecordingReporter reporter;
    run_significance(reporter, input_, model_, output_, true, nullptr, threads);
    EXPECT_TRUE(reporter.stop_requested());
    logs.push_back(reporter.verbose_log());
    traces.push_back(read_file(input_ + ".DUKdebug"));
  }
  EXPECT_EQ(logs[0],
            "Found 12 genes\r\nError: Determinant of correlation matrix is not positive\r\n");
  EXPECT_EQ(logs[1], logs[0]);
  EXPECT_NE(traces[0].find("++++++gene 7 (g7,n)+++++++\n"), std::string::npos) << traces[0];
  EXPECT_EQ(traces[0].find("gene 8"), std::string::npos) << traces[0];
  EXPECT_EQ(traces[1], traces[0]);
}

}  // namespace
