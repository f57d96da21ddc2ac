#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "support/unprivileged.h"

// What one run of a program did.
struct CliResult {
  int status = -1;  // the exit status; 128 + the signal number when a signal ended it
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` in `work_dir`, standard input empty, and captures its exit
// status and both output streams. Not a terminal, so no progress bar is drawn. With
// `unprivileged`, a test that runs as root runs the program as an ordinary user, for whom file
// permissions hold.
inline CliResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& work_dir, bool unprivileged = false) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  CliResult result;
  if (out == nullptr || err == nullptr) return result;

  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // The program is opened before privileges drop: the build tree may lie in a folder that
    // only root may enter (a checkout in a fresh mktemp folder is one).
    const int executable = open(argv[0], O_RDONLY | O_CLOEXEC);
    const int no_input = open("/dev/null", O_RDONLY);
    if (executable < 0 || no_input < 0 || dup2(no_input, 0) < 0 || dup2(fileno(out), 1) < 0 ||
        dup2(fileno(err), 2) < 0 || chdir(work_dir.c_str()) != 0 ||
        (unprivileged && !drop_privileges()))
      _exit(127);
    fexecve(executable, argv.data(), environ);
    _exit(127);
  }
  int wait_status = 0;
  if (child > 0 && waitpid(child, &wait_status, 0) == child) {
    if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) result.status = 128 + WTERMSIG(wait_status);
  }
  result.out = read_stream(out);
  result.err = read_stream(err);
  std::fclose(out);
  std::fclose(err);
  return result;
}

// run_program on the built orlo-duk.
inline CliResult run_orlo_duk(const std::vector<std::string>& arguments,
                              const std::filesystem::path& work_dir, bool unprivileged = false) {
  return run_program(ORLO_DUK_CLI_PATH, arguments, work_dir, unprivileged);
}
