#pragma once

#include <thread>

#include "run/run_settings.h"

class StatusReporter;
struct EstimatorMemory;

// The running and idle states of a window around a run. A console front end passes none.
class RunWindow {
 public:
  virtual ~RunWindow() = default;
  // Disable the settings controls and Execute, show Abort in Exit's place.
  virtual void enter_running_state() = 0;
  // The reverse, after every run.
  virtual void enter_idle_state() = 0;
};

inline constexpr const char* kExecutionCompleteMessage = "Execution Complete.";

// One run: ORLO when settings.run_orlo, then DUK when settings.run_duk (DUK returns at once when
// ORLO failed or was stopped), then the idle state, progress 0 and "Execution Complete.". Works
// on its own copy of the settings. Returns 0.
int run_sequence(StatusReporter& reporter, RunSettings settings, EstimatorMemory& memory,
                 RunWindow* window = nullptr);

// The reaction to Execute: clear the stop flag, reset the progress and start one worker thread
// running run_sequence. The caller owns the thread and joins it when the run has ended.
std::thread start_run(StatusReporter& reporter, const RunSettings& settings,
                      EstimatorMemory& memory, RunWindow* window = nullptr);
