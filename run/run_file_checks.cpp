/*
 * Tries the files a run will use before any engine starts and collects a text for each problem
 * found. One helper parses a model into a throwaway workspace, the other opens an output without
 * committing it; both append to the same vector, and the settings decide which files they are
 * given. run_engines reports each entry as a failure, so a single one keeps both engines from
 * fitting.
 */
#include "run/run_file_checks.h"

#include "estimator/model_file.h"
#include "run/atomic_output_file.h"
#include "run/file_naming.h"
#include "run/file_ptr.h"

namespace {

void add_model_problem(const std::string& path, std::vector<std::string>& problems) {
  FilePtr stream = open_file(path, "r");
  if (!stream) return;
  FitWorkspace scratch;
  if (std::string problem = read_model_file(stream.get(), scratch); !problem.empty())
    problems.push_back(model_file_message(path, problem));
}

// Opening checks the destination and touches nothing; the file is dropped again at once.
void add_output_problem(const std::string& what, const std::string& path,
                        std::vector<std::string>& problems) {
  AtomicOutputFile file;
  if (!file.open(path)) problems.push_back(output_failure_message(what, path, file.error()));
}

}  // namespace

std::vector<std::string> run_file_problems(const RunSettings& settings) {
  std::vector<std::string> problems;
  if (settings.run_orlo && settings.use_initial_parameters)
    add_model_problem(settings.initial_parameters_file, problems);
  // With ORLO in the run, DUK reads the model that ORLO has just written, so the file's present
  // content matters only when DUK runs alone.
  if (settings.run_duk && !settings.run_orlo) add_model_problem(settings.model_file, problems);

  if (settings.run_orlo) {
    add_output_problem("model file", settings.model_file, problems);
    if (settings.write_evolution)
      add_output_problem("evolution file", evolution_file_name(settings.data_file), problems);
    if (settings.orlo_verbose)
      add_output_problem("ORLO debug file", orlo_debug_file_name(settings.data_file), problems);
  }
  if (settings.run_duk) {
    add_output_problem("output file", settings.output_file, problems);
    if (settings.duk_verbose) {
      // This input and the table name below are chosen by the same rules as in run_engines; change
      // both places together, or the check covers a different file from the one written.
      const std::string& input =
          settings.use_alternative_file ? settings.alternative_file : settings.data_file;
      add_output_problem("DUK debug file", duk_debug_file_name(input), problems);
    }
    if (settings.write_table)
      add_output_problem("results table",
                         settings.table_file.empty()
                             ? propose_table_file(settings.output_file, settings.data_file)
                             : settings.table_file,
                         problems);
  }
  return problems;
}
