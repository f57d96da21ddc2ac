#pragma once

#include <ctime>

// The engine's elapsed-time clock, in whole seconds of calendar time.
class RunTimer {
 public:
  void start() { last_ = std::time(nullptr); }
  // Seconds since the last start or lap, then starts again.
  double lap() {
    const std::time_t now = std::time(nullptr);
    const double seconds = std::difftime(now, last_);
    last_ = now;
    return seconds;
  }

 private:
  std::time_t last_ = std::time(nullptr);
};
