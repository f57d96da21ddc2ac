#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "support/simulated_data.h"
#include "support/test_files.h"

namespace {

// Starts the program with `arguments` in `dir`, waits until its standard error shows `reached`,
// sends `signals` times `signal`, and returns the exit status (128 + signal when a signal ended
// it); `err` receives standard error.
int interrupt_when(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                   const std::string& reached, int signals, int signal,
                   std::string* err = nullptr) {
  const TempDir log_dir;  // outside `dir`, whose files the tests count
  const std::string log = log_dir.file("stderr.txt");
  std::vector<std::string> words = {ORLO_DUK_CLI_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_RDWR);
    const int err_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (quiet < 0 || err_fd < 0 || dup2(quiet, 0) < 0 || dup2(quiet, 1) < 0 ||
        dup2(err_fd, 2) < 0 || chdir(dir.c_str()) != 0)
      _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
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
  if (err != nullptr) *err = read_file(log);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return WEXITSTATUS(wait_status);
}

// The same during ORLO's iteration `iteration` of a run that keeps going for all 250.
int interrupt_at(const std::filesystem::path& dir, int iteration, int signals,
                 int signal = SIGINT) {
  return interrupt_when(dir, {"run", "data.txt", "--evolution", "--tolerance", "0"},
                        "ORLO Iteration number " + std::to_string(iteration) + "...", signals,
                        signal);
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

TEST(CliInterruptDuk, CtrlCDuringDukKeepsThePreviousOutputAndSaysTheRunWasAborted) {
  TempDir dir;
  SimulationRecipe recipe;
  recipe.genes = 100000;  // seconds of fits on one thread, so the signal lands during them
  write_file(dir.file("data.txt"), simulated_data_text(recipe));
  write_file(dir.file("data.mod"), "t\n0.1 0.1 0.5 20 20\n");
  write_file(dir.file("data.sig"), "previous output\n");
  std::string err;
  const int status = interrupt_when(dir.path(), {"run", "data.txt", "--no-orlo", "--threads", "1"},
                                    "Found 100000 genes", 1, SIGINT, &err);
  EXPECT_EQ(status, 1) << err;
  EXPECT_EQ(read_file(dir.file("data.sig")), "previous output\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("data.tsv")));
  EXPECT_NE(err.find("Early Termination of DUK"), std::string::npos) << err;
  EXPECT_NE(err.find("Execution aborted."), std::string::npos) << err;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

}  // namespace
