#include "run/run_file_checks.h"

#include "estimator/model_file.h"
#include "run/file_ptr.h"

namespace {

void add_model_problem(const std::string& path, std::vector<std::string>& problems) {
  FilePtr stream = open_file(path, "r");
  if (!stream) return;
  FitWorkspace scratch;
  if (std::string problem = read_model_file(stream.get(), scratch); !problem.empty())
    problems.push_back(model_file_message(path, problem));
}

}  // namespace

std::vector<std::string> run_file_problems(const RunSettings& settings) {
  std::vector<std::string> problems;
  if (settings.run_orlo && settings.use_initial_parameters)
    add_model_problem(settings.initial_parameters_file, problems);
  if (settings.run_duk && !settings.run_orlo) add_model_problem(settings.model_file, problems);
  return problems;
}
