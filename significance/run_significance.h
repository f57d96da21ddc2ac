#pragma once

#include <string>

class StatusReporter;
struct SignificanceResults;

inline constexpr const char* kDukBadInputFileMessage = "DUK- Bad input file";
inline constexpr const char* kDukBadModelFileMessage = "DUK- Bad model file";
inline constexpr const char* kDukBadOutputFileMessage = "DUK- Bad output file";
inline constexpr const char* kDukEarlyTerminationMessage = "Early Termination of DUK\r\n";

// The DUK engine: for every gene of input_file, the unconstrained and the common-mean fits under
// the model of model_file, lambda = 2 (constrained - unconstrained minimum), and the input file
// written again to output_file with the results appended. Returns at once, touching nothing,
// when the stop flag is already set. The output is written to a temporary file beside it and
// moved into place only when complete. When `results` is given and the output was written, it
// receives the data, the model and the per-gene results; otherwise it is left untouched. The
// genes are fitted on thread_count threads (>= 1); the output and the trace are the same for
// every count.
void run_significance(StatusReporter& reporter, const std::string& input_file,
                      const std::string& model_file, const std::string& output_file,
                      bool duk_verbose, SignificanceResults* results = nullptr,
                      int thread_count = 1);
