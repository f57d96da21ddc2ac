#pragma once

#include <functional>

// The user id a test drops to when it runs as root, so that file permissions bind it.
inline constexpr int kUnprivilegedUser = 65534;  // nobody

// Runs `check` in a child process, as kUnprivilegedUser when this process is root, and returns
// its result (0 for success), or -1 when the child could not run it.
int run_unprivileged(const std::function<int()>& check);

// In a child process about to run a program: drops to kUnprivilegedUser when it is root. False
// when that fails.
bool drop_privileges();
