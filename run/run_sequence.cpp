#include "run/run_sequence.h"

#include "estimator/estimator_memory.h"
#include "estimator/run_estimation.h"
#include "run/status_reporter.h"
#include "significance/run_significance.h"

std::string closing_status(const StatusReporter::StopReason& reason) {
  switch (reason.cause) {
    case StatusReporter::StopCause::kNone:
      return kExecutionCompleteMessage;
    case StatusReporter::StopCause::kAborted:
      return kExecutionAbortedMessage;
    case StatusReporter::StopCause::kFailed:
      break;
  }
  // The first line that holds text: some failures begin with a line end.
  const std::string& text = reason.failure_text;
  const std::size_t begin = text.find_first_not_of("\r\n");
  if (begin == std::string::npos) return std::string(kExecutionFailedPrefix) + "(no message)";
  const std::size_t end = text.find_first_of("\r\n", begin);
  return kExecutionFailedPrefix + text.substr(begin, end - begin);
}

int run_sequence(StatusReporter& reporter, RunSettings settings, EstimatorMemory& memory,
                 RunWindow* window) {
  if (window != nullptr) window->enter_running_state();

  if (settings.run_orlo) {
    EstimationRequest request;
    request.data_path = settings.data_file;
    request.model_path = settings.model_file;
    request.write_evolution = settings.write_evolution;
    request.use_initial_parameters = settings.use_initial_parameters;
    request.orlo_verbose = settings.orlo_verbose;
    request.use_tolerance = settings.use_tolerance;
    request.initial_parameters_file = settings.initial_parameters_file;
    request.tolerance = settings.tolerance;
    run_estimation(reporter, request, memory);
  }
  // DUK looks at the stop flag itself: a failed or stopped ORLO makes it return at once.
  if (settings.run_duk) {
    const std::string& input =
        settings.use_alternative_file ? settings.alternative_file : settings.data_file;
    run_significance(reporter, input, settings.model_file, settings.output_file,
                     settings.duk_verbose);
  }

  if (window != nullptr) window->enter_idle_state();
  reporter.reset_progress();
  reporter.set_status_bare(closing_status(reporter.stop_reason()));
  return 0;
}

std::thread start_run(StatusReporter& reporter, const RunSettings& settings,
                      EstimatorMemory& memory, RunWindow* window) {
  reporter.clear_stop();
  reporter.reset_progress();
  return std::thread([&reporter, settings, &memory, window] {
    run_sequence(reporter, settings, memory, window);
    if (window != nullptr) window->run_ended();
  });
}
