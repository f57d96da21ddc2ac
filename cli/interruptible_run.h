#pragma once

#include <functional>

class StatusReporter;

// Runs `run` on a worker thread while this thread waits for SIGINT, SIGTERM and SIGHUP. The first
// signal is the console's Abort: it asks the run to stop (ORLO at the top of its next master
// iteration, DUK at its next gene), and the previous model and output files stay as they were.
// A second signal removes the temporary files of unfinished outputs and ends the process at
// once, as if no handler were there. Returns when `run` has returned.
void run_interruptible(StatusReporter& reporter, const std::function<void()>& run);
