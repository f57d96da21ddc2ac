#include "run/run_sequence.h"

#include "estimator/estimator_memory.h"
#include "estimator/run_estimation.h"
#include "run/file_naming.h"
#include "run/run_file_checks.h"
#include "run/status_reporter.h"
#include "run/unexpected_failure.h"
#include "significance/run_significance.h"
#include "significance/significance_results.h"
#include "statistics/run_statistics.h"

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

namespace {

void run_engines(StatusReporter& reporter, const RunSettings& settings, EstimatorMemory& memory) {
  // A refused file sets the stop flag, so neither engine starts: ORLO is skipped here and DUK
  // returns at once.
  for (const std::string& problem : run_file_problems(settings)) reporter.report_failure(problem);

  if (settings.run_orlo && !reporter.stop_requested()) {
    EstimationRequest request;
    request.data_path = settings.data_file;
    request.model_path = settings.model_file;
    request.write_evolution = settings.write_evolution;
    request.use_initial_parameters = settings.use_initial_parameters;
    request.orlo_verbose = settings.orlo_verbose;
    request.use_tolerance = settings.use_tolerance;
    request.initial_parameters_file = settings.initial_parameters_file;
    request.tolerance = settings.tolerance;
    request.thread_count = settings.thread_count;
    request.method = settings.fit_method;
    run_estimation(reporter, request, memory);
  }
  // DUK looks at the stop flag itself: a failed or stopped ORLO makes it return at once.
  if (settings.run_duk) {
    const std::string& input =
        settings.use_alternative_file ? settings.alternative_file : settings.data_file;
    SignificanceResults results;
    run_significance(reporter, input, settings.model_file, settings.output_file,
                     settings.duk_verbose, &results, settings.thread_count);
    // The table and the closing count follow a DUK run that wrote its output.
    if (results.complete) {
      StatisticsRequest request;
      request.method = settings.p_value_method;
      request.write_table = settings.write_table;
      request.table_file = settings.table_file.empty()
                               ? propose_table_file(settings.output_file, settings.data_file)
                               : settings.table_file;
      run_statistics(reporter, results, request);
    }
  }
}

}  // namespace

int run_sequence(StatusReporter& reporter, RunSettings settings, EstimatorMemory& memory,
                 RunWindow* window) {
  if (window != nullptr) window->enter_running_state();
  // The engines catch their own failures; this also catches one from the checks, so the window
  // always returns to its idle state.
  try {
    run_engines(reporter, settings, memory);
  } catch (...) {
    report_current_exception(reporter);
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
    // Nothing may escape a worker thread: std::terminate would end the whole program.
    try {
      run_sequence(reporter, settings, memory, window);
    } catch (...) {
      report_current_exception(reporter);
    }
    if (window != nullptr) window->run_ended();
  });
}
