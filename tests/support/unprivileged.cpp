/*
 * Runs a check in a forked child that gives up root first, leaving the test process's own rights
 * unchanged.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

bool drop_privileges() {
  if (::geteuid() != 0) return true;
  // The user id goes last, since without root the groups could no longer be changed.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedUser) == 0 &&
         ::setuid(kUnprivilegedUser) == 0;
}

int run_unprivileged(const std::function<int()>& check) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(drop_privileges() ? check() : 125);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
