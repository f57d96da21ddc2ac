/*
 * Runs whole estimations on small files in a temporary folder and judges them by what a user would
 * see: the log, the status history, the progress count and the files written. A fixture prepares
 * the data file and a request; each test alters the request or the files, calls run_estimation
 * with a recording reporter, and reads the results back. Both fitting methods are covered, along
 * with abort, failure and the iteration cap. Runs within one test share the estimator memory, so a
 * setting can carry over from one run to the next.
 */
#include "estimator/run_estimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "run/recording_reporter.h"
#include "support/overflowing_fit.h"
#include "support/simulated_data.h"
#include "support/test_files.h"

namespace {

// A reporter that presses Abort when the progress bar reaches a given step.
class AbortingReporter : public RecordingReporter {
 public:
  explicit AbortingReporter(int abort_at_step) : abort_at_step_(abort_at_step) {}
  // The base class counts the step first, so progress() already includes the current one. The stop
  // is only a request: the run goes on until it next looks for it, which is what the abort tests
  // measure.
  void step_progress() override {
    RecordingReporter::step_progress();
    if (progress() == abort_at_step_) request_stop();
  }

 private:
  int abort_at_step_;
};

// Cuts after each line feed and leaves a carriage return before it in place, so "a\r\nb" gives
// "a\r\n" and "b". Keeping the ends lets tests check them, and a last piece without an end still
// counts as a line. Empty text gives no lines.
std::vector<std::string> split_keeping_ends(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // Moves end one past the line feed, or to the end of the text when there is none, so that the
    // next start always advances and the loop ends.
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// Each test gets its own folder, request and estimator memory. The model path is only a name at
// first: no file exists there until a test or a run writes one, so its absence after a failed run
// means something.
class RunEstimation : public ::testing::Test {
 protected:
  void SetUp() override {
    SimulationRecipe recipe;
    recipe.genes = 12;
    recipe.replicates = 3;
    data_path_ = dir_.file("data.txt");
    model_path_ = dir_.file("data.mod");
    write_file(data_path_, simulated_data_text(recipe));
    request_.data_path = data_path_;
    request_.model_path = model_path_;
  }

  // A threshold no change can miss: the loop ends as soon as it may, after J = 6.
  void converge_at_once() {
    request_.use_tolerance = true;
    request_.tolerance = 1e9;
  }

  TempDir dir_;
  std::string data_path_;
  std::string model_path_;
  EstimationRequest request_;
  EstimatorMemory memory_;
};

TEST_F(RunEstimation, RunThatConvergesAtOnceRunsSevenIterationsAndWritesEightEvolutionRows) {
  converge_at_once();
  request_.write_evolution = true;
  RecordingReporter reporter;
  run_estimation(reporter, request_, memory_);

  EXPECT_FALSE(reporter.stop_requested()) << reporter.verbose_log();
  EXPECT_NE(reporter.verbose_log().find("Optimization completed in 7 iterations.\r\n"),
            std::string::npos);
  // The iterations are J = 0 to 6, one progress step each.
  EXPECT_EQ(reporter.progress_steps_total(), 7);
  EXPECT_TRUE(reporter.verbose_visible());

  const auto lines = split_keeping_ends(read_file(data_path_ + ".evolution"));
  // The title line, row 0 with the starting values, and one row after each of the seven
  // iterations.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0],
            "iter  sigma_eps_x sigma_eps_y rho_eps sigma_del_x sigma_del_y  rho_del      "
            "objective function\n");
  // The first 60 characters are the five of the row number and five parameter fields of 11. The
  // objective after them depends on the fit and is left out.
  EXPECT_EQ(lines[1].substr(0, 60), "   0     0.3000     0.3000     0.9000    60.0000    60.0000 ");
  for (int row = 0; row <= 7; ++row) {
    SCOPED_TRACE(lines[row + 1]);
    char number[16];
    std::snprintf(number, sizeof number, "%4d ", row);
    EXPECT_EQ(lines[row + 1].substr(0, 5), number);
    // 5 + five parameter fields of 11 + an 18-wide objective + the line end.
    const std::string end = row == 7 ? "\n" : "\r\n";
    // Rows 0 to 6 have 80 characters with their two-character end; row 7, the last, ends in a bare
    // line feed and has 79.
    EXPECT_EQ(lines[row + 1].size(), 5 + 55 + 18 + end.size());
    EXPECT_EQ(lines[row + 1].substr(lines[row + 1].size() - end.size()), end);
  }

  const auto model = split_keeping_ends(read_file(model_path_));
  // Only the titles and the values; the run adds no gene section.
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(model[0], "sig_eps_x sig_eps_y  rho_eps  sig_del_x  sig_del_y\n");
}

TEST_F(RunEstimation, StatusAndLogFollowTheRunInOrder) {
  converge_at_once();
  RecordingReporter reporter;
  run_estimation(reporter, request_, memory_);

  const auto history = reporter.status_history();
  ASSERT_GE(history.size(), 6u);
  EXPECT_EQ(history[0], "Status:\r\nBeginning ORLO...\r\n");
  EXPECT_EQ(history[1], "Status:\r\nrho_delta forced to zero, ");
  EXPECT_EQ(history[2], "Status:\r\nnon-negative mus only.\n ");
  EXPECT_EQ(history[3], "Status:\r\nReading expression data from " + data_path_);
  EXPECT_EQ(history[4], "Status:\r\nFound 12 genes\r\n");
  EXPECT_EQ(history[5], "Status:\r\nIterations in progress...");
  EXPECT_EQ(history[6], "Status:\r\nORLO Iteration number 0...");
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // The tests use this wherever the text goes on with a number or a time that varies.
  EXPECT_EQ(history.back().rfind("Status:\r\nFinal objective value ", 0), 0u);

  const std::string log = reporter.verbose_log();
  EXPECT_EQ(log.rfind("Found 12 genes\r\nOptimization completed in 7 iterations.\r\n"
                      "Final objective value ",
                      0),
            0u)
      << log;
  EXPECT_NE(log.find("\r\nTotal elapsed time was : "), std::string::npos);
}

TEST_F(RunEstimation, FitThatNeverMeetsTheThresholdStopsAtTheCapAndStillWritesTheModel) {
  request_.use_tolerance = true;
  request_.tolerance = 0.0;  // no change is below zero
  request_.write_evolution = true;
  RecordingReporter reporter;
  run_estimation(reporter, request_, memory_);

  EXPECT_NE(reporter.verbose_log().find("Optimization completed in 250 iterations.\r\n"),
            std::string::npos);
  EXPECT_EQ(reporter.progress_steps_total(), 250);
  const auto history = reporter.status_history();
  // The warning is searched for in the whole history, because later status texts replace it in the
  // box.
  EXPECT_NE(std::find(history.begin(), history.end(),
                      "Status:\r\nWarning: This is the maximum of number of allowed iterations\n"),
            history.end());
  // The title line, then rows 0 to 250.
  EXPECT_EQ(split_keeping_ends(read_file(data_path_ + ".evolution")).size(), 1u + 251u);
  EXPECT_EQ(split_keeping_ends(read_file(model_path_)).size(), 2u);
}

TEST_F(RunEstimation, ThresholdSetByOneRunStaysForTheNextRunWithoutTolerance) {
  converge_at_once();
  RecordingReporter first;
  run_estimation(first, request_, memory_);
  // The threshold is kept in the memory object rather than in the request, which is how it
  // outlives the run.
  EXPECT_EQ(memory_.convergence_threshold, 1e9);

  request_.use_tolerance = false;
  // If this zero were used, no change could fall below it and the second run would go on to the
  // cap of 250 instead of ending after 7.
  request_.tolerance = 0.0;  // ignored without use_tolerance
  RecordingReporter second;
  run_estimation(second, request_, memory_);
  EXPECT_NE(second.verbose_log().find("Optimization completed in 7 iterations.\r\n"),
            std::string::npos);
}

TEST_F(RunEstimation, AbortEndsTheRunAtTheTopOfTheNextIterationAndKeepsTheOldModel) {
  write_file(model_path_, "previous model\n");
  request_.write_evolution = true;
  AbortingReporter reporter(3);  // Abort pressed during iteration J = 2
  run_estimation(reporter, request_, memory_);

  // The iteration in which the stop was requested still finishes, but no fourth step is counted.
  EXPECT_EQ(reporter.progress_steps_total(), 3);
  const std::string log = reporter.verbose_log();
  EXPECT_NE(log.find("Found 12 genes\r\nEarly Termination of ORLO\r\nTotal elapsed time was : "),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Optimization completed"), std::string::npos);
  // The model is written only by a run that completes, so an abort must not touch an earlier
  // result.
  EXPECT_EQ(read_file(model_path_), "previous model\n");

  // The evolution file ends with the parameter part of row 3: no objective, no line end.
  const auto lines = split_keeping_ends(read_file(data_path_ + ".evolution"));
  // The title line and rows 0 to 3. Row 3 starts with the values reached by iteration J = 2, and
  // the stop takes effect before its objective is added.
  ASSERT_EQ(lines.size(), 1u + 4u);
  EXPECT_EQ(lines.back().substr(0, 5), "   3 ");
  EXPECT_EQ(lines.back().size(), 5u + 55u);
}

TEST_F(RunEstimation, FailedRunLeavesThePreviousModelFileAsItWas) {
  write_file(model_path_, "previous model\n");
  // The columns are called A0 and B0, so the run fails while reading the data, before any fitting.
  write_file(data_path_, "ID Name A0 B0\ng1 n1 1 2\n");
  RecordingReporter reporter;
  run_estimation(reporter, request_, memory_);

  EXPECT_TRUE(reporter.stop_requested());
  EXPECT_EQ(reporter.verbose_log().rfind("Error: No X0 column in data file\r\n"
                                         "Total elapsed time was : ",
                                         0),
            0u);
  EXPECT_EQ(read_file(model_path_), "previous model\n");
  // Counts the entries of the folder: the data file and the old model file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2)
      << "no temporary file may be left behind";
}

TEST_F(RunEstimation, InitialParametersAreReadEvenWhenTheyAreTheModelFileItself) {
  write_file(model_path_,
             "sig_eps_x sig_eps_y  rho_eps  sig_del_x  sig_del_y\n"
             "  0.12000   0.13000  0.40000   21.00000   22.00000\n");
  converge_at_once();
  request_.write_evolution = true;
  request_.use_initial_parameters = true;
  // Input and output are the same path here, so the run must have read the values before it
  // replaces the file.
  request_.initial_parameters_file = model_path_;
  RecordingReporter reporter;
  run_estimation(reporter, request_, memory_);

  EXPECT_FALSE(reporter.stop_requested()) << reporter.verbose_log();
  const auto lines = split_keeping_ends(read_file(data_path_ + ".evolution"));
  ASSERT_GE(lines.size(), 2u);
  // Row 0 shows the parameters the fit started from. These differ from the default start of 0.3,
  // 0.3, 0.9, 60 and 60, so they can only come from the file.
  EXPECT_EQ(lines[1].substr(0, 60), "   0     0.1200     0.1300     0.4000    21.0000    22.0000 ");
}

TEST_F(RunEstimation, DataFileWithoutGenesIsAFailureAndWritesNoModel) {
  // The header is valid and the second line is a comment, so reading succeeds with no genes. The
  // count is therefore logged before the failure message.
  write_file(data_path_, "ID Name X0 Y0\n# nothing measured\n");
  RecordingReporter reporter;
  run_estimation(reporter, request_, memory_);

  EXPECT_TRUE(reporter.stop_requested());
  EXPECT_NE(reporter.verbose_log().find("Found 0 genes\r\n" + std::string(kNoGenesMessage)),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(model_path_));
}

// The cases are arranged by plain function pointers, so their lambdas cannot capture anything and
// receive the request and the folder as arguments. Only the start of the log is given, because the
// elapsed time behind it varies.
struct OpenFailureCase {
  const char* name;
  void (*arrange)(EstimationRequest&, const TempDir&);
  std::string expected_log_start;
};

TEST_F(RunEstimation, EachOpenFailureIsReportedWithItsMessage) {
  const std::vector<OpenFailureCase> cases = {
      {"absent data path", [](EstimationRequest& r, const TempDir&) { r.data_path.reset(); },
       "Command Line Error\r\nTotal elapsed time was : "},
      {"initial parameters asked for without a file",
       [](EstimationRequest& r, const TempDir&) { r.use_initial_parameters = true; },
       "Command Line Error\r\nTotal elapsed time was : "},
      {"missing data file",
       [](EstimationRequest& r, const TempDir& d) { r.data_path = d.file("missing.txt"); },
       "Input file is NULLTotal elapsed time was : "},
      {"empty initial-parameters name",
       [](EstimationRequest& r, const TempDir&) {
         r.use_initial_parameters = true;
         r.initial_parameters_file = "";
       },
       "Input model file is NULLTotal elapsed time was : "},
      {"model in a missing folder",
       [](EstimationRequest& r, const TempDir& d) { r.model_path = d.file("no/such.mod"); },
       "Output model file is NULLTotal elapsed time was : "},
      {"debug file in a missing folder",
       [](EstimationRequest& r, const TempDir&) {
         // The trace file is named after the data path with ".ORLOdebug" added, so it would have
         // to be created under /proc, which Linux does not allow. The expected message stands
         // first in the log, so the trace is opened before the contents can be rejected as
         // expression data.
         r.orlo_verbose = true;
         r.data_path = "/proc/self/status";  // readable, but nothing can be created beside it
       },
       "Debug file can't be openedTotal elapsed time was : "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy for each case, so that one case's change does not leak into the next.
    EstimationRequest request = request_;
    c.arrange(request, dir_);
    RecordingReporter reporter;
    run_estimation(reporter, request, memory_);
    EXPECT_TRUE(reporter.stop_requested());
    EXPECT_EQ(reporter.verbose_log().rfind(c.expected_log_start, 0), 0u) << reporter.verbose_log();
    // A failed run must show the log as well, since that is where the reason stands.
    EXPECT_TRUE(reporter.verbose_visible());
  }
}

TEST_F(RunEstimation, DebugTraceFollowsEveryPhaseOfAnIteration) {
  converge_at_once();
  request_.orlo_verbose = true;
  RecordingReporter reporter;
  run_estimation(reporter, request_, memory_);

  const std::string trace = read_file(data_path_ + ".ORLOdebug");
  EXPECT_EQ(trace.rfind("Verbose output for ORLO\r\n\r\n*** Starting master loop iteration 0 ***"
                        "\r\nlog10(LINMIN_TOL): -6.000000 log10(FTOL): -6.000000"
                        "Objective function at beginning of master it. no. 0 is ",
                        0),
            0u)
      << trace.substr(0, 300);
  // These searches ask that each phase heading appears somewhere in the trace, together with the
  // line ends around it; they do not compare positions.
  EXPECT_NE(trace.find("\r\n+++Starting epsilon optimization no. 9 +++++++\r\nIterations: "),
            std::string::npos);
  EXPECT_NE(trace.find("\n+++Starting delta optimization no. 0 +++++++\r\nIterations: "),
            std::string::npos);
  EXPECT_NE(trace.find("\r\n+++Starting epsilon+delta optimization++++++\r\nIterations: "),
            std::string::npos);
  EXPECT_NE(trace.find("\r\n+++Starting mu optimization+++\r\nmu optimization for gene 0 begins"
                       "\r\nmu optimization for gene 1 begins\r\n"),
            std::string::npos);
  // Iterations are numbered from 0, so the seventh and last one is number 6.
  EXPECT_NE(trace.find("Beta after master loop iteration 6 "), std::string::npos);
  EXPECT_EQ(trace.find("Beta after master loop iteration 7 "), std::string::npos);
  // The status box does not announce the iterations when the trace is written.
  const auto history = reporter.status_history();
  EXPECT_EQ(std::find(history.begin(), history.end(), "Status:\r\nIterations in progress..."),
            history.end());
}

TEST_F(RunEstimation, OverflowingInitialParametersEndTheRunWithAReportedDeadEnd) {
  // Variances near the top of the double range overflow in the first searches: the fit never
  // settles and frprmn reaches its iteration cap.
  const std::string initial = dir_.file("overflowing.mod");
  write_file(initial, kOverflowingModel);
  write_file(data_path_, kOverflowingData);
  write_file(model_path_, "previous model\n");
  request_.use_initial_parameters = true;
  request_.initial_parameters_file = initial;
  RecordingReporter reporter;
  run_estimation(reporter, request_, memory_);

  // Reaching the iteration cap inside a search counts as a failure: the reason is logged, the
  // elapsed time still follows, and the old model stays.
  EXPECT_TRUE(reporter.stop_requested());
  EXPECT_NE(reporter.verbose_log().find("Too many iterations in frprmn\r\n"
                                        "Total elapsed time was : "),
            std::string::npos)
      << reporter.verbose_log();
  EXPECT_TRUE(reporter.verbose_visible());
  EXPECT_EQ(read_file(model_path_), "previous model\n");
}

TEST_F(RunEstimation, WarnsWhenNoGeneHasTwoReplicatePairs) {
  converge_at_once();
  // Each gene has a single pair, so nothing shows how replicates scatter. This brings a warning,
  // not a failure: the run still completes its seven iterations.
  write_file(data_path_, "ID Name X0 Y0\ng1 a 100 120\ng2 b 500 400\ng3 c 50 55\n");
  RecordingReporter reporter;
  run_estimation(reporter, request_, memory_);
  EXPECT_EQ(reporter.verbose_log().rfind(
                "Found 3 genes\r\nWarning: no gene has two replicate pairs; the error model "
                "cannot be estimated from them\r\nOptimization completed in 7 iterations.",
                0),
            0u)
      << reporter.verbose_log();

  RecordingReporter replicated;
  // The dashes leave g1 without a second pair, but g2 has two, and one such gene is enough to keep
  // the warning away.
  write_file(data_path_, "ID Name X0 Y0 X1 Y1\ng1 a 100 120 - -\ng2 b 500 400 510 390\n");
  run_estimation(replicated, request_, memory_);
  EXPECT_EQ(replicated.verbose_log().find("Warning"), std::string::npos);
}

}  // namespace

namespace {

// Gives NaN when the log has no final value. Every ordered comparison with NaN is false, so the
// test then fails instead of passing by accident. stod stops at the first character that is not
// part of the number.
double final_objective(const std::string& log) {
  const std::string label = "Final objective value ";
  const std::size_t at = log.find(label);
  return at == std::string::npos ? NAN : std::stod(log.substr(at + label.size()));
}

TEST_F(RunEstimation, NewtonMethodReachesAtLeastTheAlternatingLikelihood) {
  RecordingReporter alternating;
  run_estimation(alternating, request_, memory_);
  // Data, start and memory object stay the same and only the method changes. A lower objective
  // means a higher likelihood, so the Newton value may be smaller but not noticeably larger.
  request_.method = FitMethod::newton;
  RecordingReporter newton;
  run_estimation(newton, request_, memory_);

  ASSERT_FALSE(newton.stop_requested()) << newton.verbose_log();
  // Both values are printed with six decimals and both fits end on single-precision means.
  EXPECT_LE(final_objective(newton.verbose_log()),
            final_objective(alternating.verbose_log()) + 2e-6)
      << alternating.verbose_log() << newton.verbose_log();
}

TEST_F(RunEstimation, NewtonMethodSaysSoInTheLogAndWritesOneEvolutionRowPerIteration) {
  request_.method = FitMethod::newton;
  request_.write_evolution = true;
  RecordingReporter reporter;
  run_estimation(reporter, request_, memory_);

  const std::string log = reporter.verbose_log();
  ASSERT_EQ(log.rfind("Found 12 genes\r\nFitting method: newton\r\n"
                      "Optimization (Newton method) completed in ",
                      0),
            0u)
      << log;
  // The text " completed in " has 14 characters, so the substring starts at the number, and stoi
  // stops at the blank behind it.
  const int iterations = std::stoi(log.substr(log.find(" completed in ") + 14));
  EXPECT_GT(iterations, 0);
  EXPECT_EQ(reporter.progress_steps_total(), iterations + 1);  // the last one finds it converged
  const auto lines = split_keeping_ends(read_file(data_path_ + ".evolution"));
  // The title line, row 0 and one row per iteration: 5 iterations would give 7 lines and, by the
  // check above, 6 progress steps.
  ASSERT_EQ(lines.size(), 1u + iterations + 1u);
  EXPECT_EQ(lines[1].substr(0, 60), "   0     0.3000     0.3000     0.9000    60.0000    60.0000 ");
  EXPECT_EQ(lines.back().back(), '\n');
  // As with the other method, the last row ends in a bare line feed, without a carriage return.
  EXPECT_NE(lines.back()[lines.back().size() - 2], '\r');
  const auto model = split_keeping_ends(read_file(model_path_));
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(model[0], "sig_eps_x sig_eps_y  rho_eps  sig_del_x  sig_del_y\n");
}

TEST_F(RunEstimation, NewtonMethodHonoursAbortBetweenIterationsAndKeepsTheOldModel) {
  write_file(model_path_, "previous model\n");
  request_.method = FitMethod::newton;
  // The stop is requested during the second step, and the run must end without counting a third.
  AbortingReporter reporter(2);
  run_estimation(reporter, request_, memory_);

  EXPECT_EQ(reporter.progress_steps_total(), 2);
  EXPECT_NE(reporter.verbose_log().find("Early Termination of ORLO\r\n"), std::string::npos);
  EXPECT_EQ(read_file(model_path_), "previous model\n");
}

}  // namespace

namespace {

TEST_F(RunEstimation, NewtonMethodKeepsRhoEpsWhereTheModelFileWritesItBelowOne) {
  // One gene of two pairs: the fit drives rho_eps to its bound.
  write_file(data_path_, "ID Name X0 Y0 X1 Y1\ng1 n1 100 120 110 115\n");
  request_.method = FitMethod::newton;
  RecordingReporter reporter;
  run_estimation(reporter, request_, memory_);
  ASSERT_FALSE(reporter.stop_requested()) << reporter.verbose_log();
  // The check reads the written text, not the fitted value, because rounding to five decimals
  // could turn a value inside the bound into one on it.
  const auto model = split_keeping_ends(read_file(model_path_));
  ASSERT_EQ(model.size(), 2u);
  double values[5];
  ASSERT_EQ(std::sscanf(model[1].c_str(), "%lf %lf %lf %lf %lf", &values[0], &values[1], &values[2],
                        &values[3], &values[4]),
            5);
  // A fitted 0.999996 would be written as 1.00000 and fail here; 0.99999 is the largest value
  // printed below one. The pairs move in opposite directions, X up and Y down, so abs is needed to
  // cover the bound at -1 too.
  EXPECT_LT(std::abs(values[2]), 1.0) << model[1];
}

}  // namespace

namespace {

TEST_F(RunEstimation, NewtonMethodWritesTheSameFilesOnOneAndOnSeveralThreads) {
  SimulationRecipe recipe;
  recipe.genes = 700;  // several blocks of genes, shared unevenly over three threads
  write_file(data_path_, simulated_data_text(recipe));
  request_.method = FitMethod::newton;
  request_.write_evolution = true;
  std::string model[2], evolution[2];
  // Both runs write to the same paths, so the files are read into strings before the next run
  // replaces them.
  for (int run = 0; run < 2; ++run) {
    request_.thread_count = run == 0 ? 1 : 3;
    RecordingReporter reporter;
    run_estimation(reporter, request_, memory_);
    ASSERT_FALSE(reporter.stop_requested()) << reporter.verbose_log();
    model[run] = read_file(model_path_);
    evolution[run] = read_file(data_path_ + ".evolution");
  }
  // The files are compared as whole texts, so a sum that depended on how the blocks were shared
  // out would fail as soon as it changed one printed digit.
  EXPECT_EQ(model[0], model[1]);
  EXPECT_EQ(evolution[0], evolution[1]);
}

}  // namespace
