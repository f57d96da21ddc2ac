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

// Starts the program, waits until its evolution file shows `rows` finished iterations, sends
// `signals` SIGINTs, and returns the exit status (128 + signal when a signal ended it).
int interrupt_after(const std::filesystem::path& dir, int rows, int signals) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_RDWR);
    if (quiet < 0 || dup2(quiet, 0) < 0 || dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0 ||
        chdir(dir.c_str()) != 0)
      _exit(127);
    execl(ORLO_DUK_CLI_PATH, ORLO_DUK_CLI_PATH, "run", "data.txt", "--evolution", "--tolerance",
          "0", static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string evolution = (dir / "data.txt.evolution").string();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = read_file(evolution);
    if (std::count(text.begin(), text.end(), '\n') >= rows + 1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int k = 0; k < signals; ++k) {
    kill(child, SIGINT);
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

TEST_F(CliInterrupt, FirstCtrlCStopsTheRunAndKeepsThePreviousModel) {
  EXPECT_EQ(interrupt_after(dir_.path(), 2, 1), 1);
  EXPECT_EQ(read_file(dir_.file("data.mod")), "previous model\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.file("data.sig")));
  EXPECT_EQ(entries(), 3) << "data, model and evolution file; no temporary file is left";
}

TEST_F(CliInterrupt, SecondCtrlCEndsTheProcessAtOnce) {
  const int status = interrupt_after(dir_.path(), 1, 2);
  // Either the second signal ended it, or the run had already stopped after the first.
  EXPECT_TRUE(status == 128 + SIGINT || status == 1) << status;
  EXPECT_EQ(read_file(dir_.file("data.mod")), "previous model\n");
}

}  // namespace
