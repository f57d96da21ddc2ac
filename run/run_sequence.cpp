#include "run/run_sequence.h"

#include "estimator/estimator_memory.h"
#include "estimator/run_estimation.h"
#include "run/file_naming.h"
#include "run/status_reporter.h"
#include "significance/run_significance.h"
#include "significance/significance_results.h"
#include "statistics/run_statistics.h"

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
    request.method = settings.fit_method;
    run_estimation(reporter, request, memory);
  }
  // DUK looks at the stop flag itself: a failed or stopped ORLO makes it return at once.
  if (settings.run_duk) {
    const std::string& input =
        settings.use_alternative_file ? settings.alternative_file : settings.data_file;
    SignificanceResults results;
    run_significance(reporter, input, settings.model_file, settings.output_file,
                     settings.duk_verbose, &results);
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

  if (window != nullptr) window->enter_idle_state();
  reporter.reset_progress();
  reporter.set_status_bare(kExecutionCompleteMessage);
  return 0;
}

std::thread start_run(StatusReporter& reporter, const RunSettings& settings,
                      EstimatorMemory& memory, RunWindow* window) {
  reporter.clear_stop();
  reporter.reset_progress();
  return std::thread(
      [&reporter, settings, &memory, window] { run_sequence(reporter, settings, memory, window); });
}
