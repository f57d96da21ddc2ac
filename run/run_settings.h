#pragma once

#include <string>

#include "estimator/engine_defaults.h"
#include "estimator/fit_method.h"
#include "numeric/thread_pool.h"
#include "statistics/p_value_method.h"

// Every file name and option of one run, with the defaults of a fresh program start. The front
// end fills it; a run works on a copy taken when it starts. Nothing here is ever saved.
struct RunSettings {
  std::string data_file;
  std::string data_base_name;  // data_file without its extension and the dot before it
  std::string model_file;
  std::string output_file;

  bool run_orlo = true;
  bool run_duk = true;

  bool write_evolution = false;
  bool use_tolerance = false;
  double tolerance = kDefaultConvergenceThreshold;
  bool use_initial_parameters = false;
  std::string initial_parameters_file;
  bool orlo_verbose = false;
  FitMethod fit_method = kDefaultFitMethod;

  bool duk_verbose = false;
  bool use_alternative_file = false;
  std::string alternative_file;

  // Threads that share the per-gene work of both engines: every core the process may use. The
  // results are the same for every count.
  int thread_count = usable_core_count();
  // The results table that follows DUK, and how its p-values are made.
  bool write_table = true;
  std::string table_file;  // empty: propose_table_file(output_file, data_file)
  PValueMethod p_value_method = kDefaultPValueMethod;
};
