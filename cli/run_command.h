#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/run_settings.h"

// The flags of "orlo-duk run", as typed.
struct RunCommandOptions {
  std::string data_file;
  std::optional<std::string> model_file;   // -m, --model
  std::optional<std::string> output_file;  // -o, --output
  bool no_orlo = false;
  bool no_duk = false;
  bool evolution = false;
  std::optional<std::string> tolerance;
  std::optional<std::string> method;  // --method
  std::optional<std::string> initial_parameters_file;
  bool orlo_verbose = false;
  bool duk_verbose = false;
  std::optional<std::string> alternative_file;
  std::optional<std::string> threads;
  std::optional<std::string> table_file;  // --table
  bool no_table = false;
  std::optional<std::string> p_values;  // --p-values
  bool quiet = false;
};

// Every bad flag of the options, one message each, in the order of the usage line; empty when
// the run can start. `arguments` are the words of the command line, used to name each flag as
// it was typed.
std::vector<std::string> run_options_problems(const RunCommandOptions& options,
                                              const std::vector<std::string>& arguments);

// The settings of the run: data_base_name from DATA, the model and output names proposed from
// it unless given. The options must be free of problems.
RunSettings run_settings_from(const RunCommandOptions& options);

// One run of the sequence with a console reporter: 0 when it ended without failure, 1 when a
// failure was reported or a numerical dead end ended it.
int run_with_console(const RunSettings& settings, bool quiet);
