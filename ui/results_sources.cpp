/*
 * Works out which files can be shown as results, from the settings of a finished run or from one
 * chosen file. Both functions build candidate paths by naming rules and pass them to offer, which
 * keeps those found on disk in the order offered.
 */
#include "ui/results_sources.h"

#include <algorithm>
#include <filesystem>

#include "run/file_naming.h"
#include "ui/options_logic.h"

namespace {

bool exists(const std::string& path) {
  std::error_code error;
  // The error_code overload returns false where the other would throw, for instance on an
  // unreadable folder. Folders themselves do not count.
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

void offer(std::vector<std::string>& files, const std::string& path) {
  if (exists(path) && std::find(files.begin(), files.end(), path) == files.end())
    files.push_back(path);
}

}  // namespace

ResultsSources sources_after_run(const RunSettings& settings) {
  ResultsSources sources;
  const std::string table = settings.table_file.empty()
                                ? propose_table_file(settings.output_file, settings.data_file)
                                : settings.table_file;
  const bool wrote_table = settings.write_table && exists(table);
  // Without a table on disk the output file stands in, and its existence is not checked here.
  sources.results_file = wrote_table ? table : settings.output_file;
  sources.fit_data_file = settings.output_file;
  if (exists(settings.model_file)) sources.model_file = settings.model_file;

  if (settings.run_orlo) {
    offer(sources.files, settings.model_file);
    if (settings.write_evolution) offer(sources.files, settings.data_file + kEvolutionSuffix);
    if (settings.orlo_verbose) offer(sources.files, settings.data_file + kOrloDebugSuffix);
  }
  offer(sources.files, settings.output_file);
  if (wrote_table) offer(sources.files, table);
  if (settings.duk_verbose) {
    // The debug file is named after the input DUK read, which is the alternative file when one is
    // used.
    const std::string input =
        settings.use_alternative_file ? settings.alternative_file : settings.data_file;
    offer(sources.files, input + kDukDebugSuffix);
  }
  return sources;
}

ResultsSources sources_of_file(const std::string& path) {
  ResultsSources sources;
  sources.results_file = path;
  const std::string base = base_name_of(path);
  const std::string extension = file_extension(path);
  const std::string model = base + kModelSuffix;
  const std::string output = base + kOutputSuffix;
  // A chosen output file is its own fit data; for other files, an output file with the same base
  // name is looked for.
  if ("." + extension == kOutputSuffix) {
    sources.fit_data_file = path;
  } else if (exists(output)) {
    sources.fit_data_file = output;
  }
  if (exists(model)) sources.model_file = model;
  offer(sources.files, model);
  offer(sources.files, output);
  offer(sources.files, base + kTableSuffix);
  // Comes last because the chosen file is often one of those above, and offer then skips the
  // repeat.
  offer(sources.files, path);
  return sources;
}
