#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "cli_process.h"
#include "support/simulated_data.h"
#include "support/test_files.h"

namespace {

// Starts the program, waits until its status lines on standard error show ORLO's iteration
// `iteration`, sends `signals` times `signal`, and returns the exit status (128 + signal when a
// signal ended it).
int interrupt_at(const std::filesystem::path& dir, int iteration, int signals,
                 int signal = SIGINT) {
  const TempDir log_dir;  // outside `dir`, whose files the tests count
  const std::string log = log_dir.file("stderr.txt");
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_RDWR);
    const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (quiet < 0 || err < 0 || dup2(quiet, 0) < 0 || dup2(quiet, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(dir.c_str()) != 0)
      _exit(127);
    execl(ORLO_DUK_CLI_PATH, ORLO_DUK_CLI_PATH, "run", "data.txt", "--evolution", "--tolerance",
          "0", static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string reached = "ORLO Iteration number " + std::to_string(iteration) + "...";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline &&
         read_file(log).find(reached) == std::string::npos) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int k = 0; k < signals; ++k) {
    kill(child, signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return WEXITSTATUS(wait_status);
}

class CliInterrupt : public ::testing::Test {
 protected:
  void SetUp() override {
    SimulationRecipe recipe;
    recipe.genes = 400;  // a tolerance of 0 makes ORLO run all 250 iterations: seconds, not less
    write_file(dir_.file("data.txt"), simulated_data_text(recipe));
    write_file(dir_.file("data.mod"), "previous model\n");
  }
  int entries() const {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir_.path()), {}));
  }
  TempDir dir_;
};

TEST_F(CliInterrupt, FirstCtrlCOrHangUpStopsTheRunAndKeepsThePreviousModel) {
  for (int signal : {SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    EXPECT_EQ(interrupt_at(dir_.path(), 2, 1, signal), 1);
    EXPECT_EQ(read_file(dir_.file("data.mod")), "previous model\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("data.sig")));
    // The evolution file shows the iterations that ran, complete.
    const std::string evolution = read_file(dir_.file("data.txt.evolution"));
    EXPECT_NE(evolution.find("\r\n   3 "), std::string::npos) << evolution;
    EXPECT_EQ(entries(), 3) << "data, model and evolution file; no temporary file is left";
  }
}

TEST_F(CliInterrupt, SecondSignalOrSigkillEndsTheProcessAtOnceLeavingNoTemporaryFile) {
  const struct {
    int signal;
    int count;
  } cases[] = {{SIGINT, 2}, {SIGHUP, 2}, {SIGKILL, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    const int status = interrupt_at(dir_.path(), 1, c.count, c.signal);
    // Either the signal ended it, or the run had already stopped after the first.
    EXPECT_TRUE(status == 128 + c.signal || status == 1) << status;
    EXPECT_EQ(read_file(dir_.file("data.mod")), "previous model\n");
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
  }
}

}  // namespace
