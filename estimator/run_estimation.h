#pragma once

#include <optional>
#include <string>

#include "estimator/estimator_memory.h"
#include "estimator/fit_method.h"

class StatusReporter;

// What one ORLO run is asked to do. The paths are optional because the engine tells an absent
// path ("Command Line Error") from an empty one (which fails at its open step).
struct EstimationRequest {
  std::optional<std::string> data_path;
  std::optional<std::string> model_path;
  bool write_evolution = false;
  bool use_initial_parameters = false;
  bool orlo_verbose = false;
  bool use_tolerance = false;
  std::optional<std::string> initial_parameters_file;
  double tolerance = kDefaultConvergenceThreshold;
  FitMethod method = kDefaultFitMethod;
  int thread_count = 1;  // threads that share the per-gene work, >= 1
};

// Failure texts of ORLO, reported through report_failure.
inline constexpr const char* kCommandLineErrorMessage = "Command Line Error\r\n";
inline constexpr const char* kInputFileNullMessage = "Input file is NULL";
inline constexpr const char* kInputModelFileNullMessage = "Input model file is NULL";
inline constexpr const char* kOutputModelFileNullMessage = "Output model file is NULL";
inline constexpr const char* kDebugFileOpenMessage = "Debug file can't be opened";
inline constexpr const char* kEarlyTerminationMessage = "Early Termination of ORLO\r\n";
inline constexpr const char* kNoGenesMessage = "Error: No genes in data file\r\n";
inline constexpr const char* kNewtonMethodMessage = "Fitting method: newton\r\n";
inline constexpr const char* kNewtonInfeasibleMessage =
    "Error: the Newton fit found no starting point where every gene's covariance is positive "
    "definite\r\n";
inline constexpr const char* kSingleReplicateWarning =
    "Warning: no gene has two replicate pairs; the error model cannot be estimated from them\r\n";

// The ORLO engine: reads the data file, fits the five error parameters and every gene's two
// means by maximum likelihood and writes the model file. Failures go through report_failure (and
// so set the stop flag); a numerical dead end is reported through report_numeric_fatal. The model
// file is written to a temporary file beside it and moved into place only when complete, so a
// failed or aborted run leaves the previous model file intact. The result does not depend on
// thread_count by a single bit.
void run_estimation(StatusReporter& reporter, const EstimationRequest& request,
                    EstimatorMemory& memory);
