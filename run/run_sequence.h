#pragma once

#include <string>
#include <thread>

#include "run/run_settings.h"
#include "run/status_reporter.h"

struct EstimatorMemory;

// The running and idle states of a window around a run. A console front end passes none.
class RunWindow {
 public:
  virtual ~RunWindow() = default;
  // Disable the settings controls and Execute, show Abort in Exit's place.
  virtual void enter_running_state() = 0;
  // The reverse, after every run.
  virtual void enter_idle_state() = 0;
  // The worker's very last call, after run_sequence has returned: from here on it touches
  // neither the window nor the reporter, so the window may join it. Called on the worker.
  virtual void run_ended() {}
};

inline constexpr const char* kExecutionCompleteMessage = "Execution Complete.";
inline constexpr const char* kExecutionAbortedMessage = "Execution aborted.";
inline constexpr const char* kExecutionFailedPrefix = "Execution failed: ";

// The run's closing status: "Execution Complete." when nothing stopped it, "Execution aborted."
// after an Abort, else "Execution failed: " and the first line of the first failure.
std::string closing_status(const StatusReporter::StopReason& reason);

// One run: ORLO when settings.run_orlo, then DUK when settings.run_duk (DUK returns at once when
// ORLO failed or was stopped), then the idle state, progress 0 and the closing status. Works on
// its own copy of the settings. Returns 0.
int run_sequence(StatusReporter& reporter, RunSettings settings, EstimatorMemory& memory,
                 RunWindow* window = nullptr);

// The reaction to Execute: clear the stop flag, reset the progress and start one worker thread
// running run_sequence and then window->run_ended(). The caller owns the thread and joins it when
// the run has ended.
std::thread start_run(StatusReporter& reporter, const RunSettings& settings,
                      EstimatorMemory& memory, RunWindow* window = nullptr);
