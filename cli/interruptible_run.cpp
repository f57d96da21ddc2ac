#include "cli/interruptible_run.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "run/atomic_output_file.h"
#include "run/status_reporter.h"

namespace {

sigset_t stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);  // the terminal closed: stop as for Ctrl-C
  return signals;
}

// Delivers `signal` with its default action: the process ends as the user asked.
[[noreturn]] void end_by(int signal) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigaction(signal, &default_action, nullptr);
  const sigset_t signals = stop_signals();
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace

void run_interruptible(StatusReporter& reporter, const std::function<void()>& run) {
  // Blocked here before the worker starts, so the worker inherits the mask and the signals wait
  // for this thread's sigtimedwait.
  const sigset_t signals = stop_signals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &signals, &previous);

  std::atomic<bool> finished{false};
  std::thread worker([&] {
    run();
    finished.store(true);
  });

  bool stop_asked = false;
  const timespec poll_interval{0, 100'000'000};
  while (!finished.load()) {
    const int signal = sigtimedwait(&signals, nullptr, &poll_interval);
    if (signal < 0) continue;  // timed out or interrupted: look at the worker again
    if (stop_asked) {
      // No hidden temporary file may outlive the process beside an output.
      remove_unfinished_outputs();
      end_by(signal);
    }
    stop_asked = true;
    reporter.request_stop();
  }
  worker.join();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}
