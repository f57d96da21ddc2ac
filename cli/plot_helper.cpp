/*
 * Locates the plotting program from the running executable's own location and replaces this
 * process with it. On success control does not come back; each failure prints one message and
 * returns 1. Without ORLO_DUK_HAS_PLOTS the lookup is compiled out and just the message remains.
 */
#include "cli/plot_helper.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr const char* kCommand = "orlo-duk plot";

#ifdef ORLO_DUK_HAS_PLOTS
constexpr const char* kHelperName = "orlo-duk-plot";

int fail(const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n", kCommand, problem.c_str());
  return 1;
}
#endif

}  // namespace

int hand_plot_to_helper(char** argv) {
#ifndef ORLO_DUK_HAS_PLOTS
  (void)argv;
  std::fprintf(stderr, "%s: this build of orlo-duk has no plots (it was built without Qt)\n",
               kCommand);
  return 1;
#else
  namespace fs = std::filesystem;
  // The program's own file, symbolic links resolved: not argv[0], which a caller chooses, and
  // no search of PATH.
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error)
    return fail(std::string("cannot find ") + kHelperName +
                ", the program that draws the plots: /proc/self/exe cannot be read (" +
                error.message() + ")");
  const fs::path beside = self.parent_path() / kHelperName;
  // Folding the ".." parts keeps the path readable in messages: /usr/bin with ../libexec becomes
  // /usr/libexec/orlo-duk/orlo-duk-plot.
  const fs::path installed =
      (self.parent_path() / ORLO_DUK_LIBEXECDIR_FROM_BINDIR / "orlo-duk" / kHelperName)
          .lexically_normal();
  fs::path helper;
  // The first existing place wins, so a build tree uses its own helper before an installed one.
  for (const fs::path& place : {beside, installed}) {
    if (fs::exists(place, error)) {
      helper = place;
      break;
    }
  }
  if (helper.empty())
    return fail(std::string(kHelperName) + ", the program that draws the plots, is missing " +
                "(looked for " + beside.string() + " and " + installed.string() +
                "): this installation of orlo-duk is incomplete; install it again, or in a " +
                "build folder build the target " + kHelperName);
  // execv discards this process's memory, including text still buffered in its output streams.
  std::fflush(nullptr);
  execv(helper.c_str(), argv);
  // execv returns only on failure; errno is saved before building the message can change it.
  const int reason = errno;
  return fail("cannot run " + helper.string() +
              ", the program that draws the plots: " + std::strerror(reason) +
              "; this installation of orlo-duk is damaged; install it " + "again");
#endif
}
