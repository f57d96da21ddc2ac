/*
 * Checks the typed import flags, turns them into settings and runs the import on a worker thread.
 * import_options_problems collects its messages instead of stopping at the first, so a user can
 * correct the whole command line at once. import_settings_from relies on that list being empty: a
 * choice that does not parse would silently keep the default of its setting. import_with_console
 * then reduces the state of the reporter to an exit status.
 */
#include "cli/import_command.h"

#include "cli/interruptible_run.h"
#include "cli/option_checks.h"
#include "import/run_import.h"
#include "run/console_reporter.h"

std::vector<std::string> import_options_problems(const ImportCommandOptions& options,
                                                 const std::vector<std::string>& arguments) {
  std::vector<std::string> problems;
  // The check helpers return an empty string for a good value, so their results can be passed here
  // untested.
  auto add = [&problems](std::string problem) {
    if (!problem.empty()) problems.push_back(std::move(problem));
  };
  auto typed = [&arguments](std::initializer_list<const char*> names) {
    return flag_as_typed(arguments, std::vector<std::string>(names.begin(), names.end()));
  };
  // An absent flag is no problem, since the default then applies. The caller works out known
  // because each of these flags has its own parser.
  auto choice = [&](const std::optional<std::string>& value, const std::string& flag, bool known,
                    const char* choices) {
    if (value && !known) add(flag + " '" + *value + "' is not one of " + choices);
  };

  add(input_file_problem("TARGETS", options.targets_file));
  // The tests go from absent to empty to clashing, so the output flag yields at most one message
  // and same_file gets a non-empty output path.
  if (!options.output_file) {
    add("-o DATA is required: the data file to write");
  } else if (options.output_file->empty()) {
    add(typed({"-o", "--output"}) + " is empty");
  } else if (same_file(*options.output_file, options.targets_file)) {
    add(typed({"-o", "--output"}) + " '" + *options.output_file +
        "' is the same file as TARGETS; the import would overwrite it");
  }
  if (!options.x_sample) {
    add("--x SAMPLE is required: the sample that becomes channel X");
  } else if (options.x_sample->empty()) {
    add("--x is empty");
  }
  if (options.y_sample && options.y_sample->empty()) add("--y is empty");
  // Empty names are left out because they already have their own messages: --x "" --y "" gives two
  // problems, not three.
  if (options.x_sample && options.y_sample && !options.x_sample->empty() &&
      *options.x_sample == *options.y_sample)
    add("--x and --y name the same sample '" + *options.x_sample + "'");
  if (options.gal_file) add(input_file_problem("--gal", *options.gal_file));
  // The && tests for presence first; dereferencing an absent option would be undefined.
  choice(options.background, "--background",
         options.background && parse_background(*options.background).has_value(),
         kBackgroundChoices);
  choice(options.normalisation, typed({"--normalise", "--normalize"}),
         options.normalisation && parse_normalisation(*options.normalisation).has_value(),
         kNormalisationChoices);
  choice(options.foreground, "--foreground",
         options.foreground && parse_genepix_foreground(*options.foreground).has_value(),
         kGenepixForegroundChoices);
  const std::pair<const std::optional<std::string>*, const char*> columns[] = {
      {&options.red_column, "--red-column"},
      {&options.green_column, "--green-column"},
      {&options.red_background_column, "--red-background-column"},
      {&options.green_background_column, "--green-background-column"},
      {&options.id_column, "--id-column"},
      {&options.name_column, "--name-column"},
      {&options.block_column, "--block-column"},
      {&options.flags_column, "--flags-column"}};
  // value points at the option, so *value asks whether the flag was given and (*value)->empty()
  // looks at its text.
  for (const auto& [value, flag] : columns)
    if (*value && (*value)->empty()) add(std::string(flag) + " is empty");
  return problems;
}

ImportSettings import_settings_from(const ImportCommandOptions& options) {
  ImportSettings settings;
  settings.targets_file = options.targets_file;
  // Absent texts become empty strings. For --y and --gal, which may be left out, that is how the
  // settings show that nothing was given.
  settings.output_file = options.output_file.value_or("");
  settings.x_sample = options.x_sample.value_or("");
  settings.y_sample = options.y_sample.value_or("");
  settings.gal_file = options.gal_file.value_or("");
  if (options.background)
    settings.background = parse_background(*options.background).value_or(settings.background);
  if (options.normalisation)
    settings.normalisation =
        parse_normalisation(*options.normalisation).value_or(settings.normalisation);
  if (options.foreground)
    settings.genepix_foreground =
        parse_genepix_foreground(*options.foreground).value_or(settings.genepix_foreground);
  GenericColumns& columns = settings.columns;
  // Pairs each flag with the field it sets. A new column flag needs a row here and one in the
  // table of import_options_problems.
  const std::pair<const std::optional<std::string>*, std::string*> names[] = {
      {&options.red_column, &columns.red},
      {&options.green_column, &columns.green},
      {&options.red_background_column, &columns.red_background},
      {&options.green_background_column, &columns.green_background},
      {&options.id_column, &columns.id},
      {&options.name_column, &columns.name},
      {&options.block_column, &columns.block},
      {&options.flags_column, &columns.flags}};
  // A column that was not named keeps the value GenericColumns starts with.
  for (const auto& [given, target] : names)
    if (*given) *target = **given;
  return settings;
}

int import_with_console(const ImportSettings& settings, bool quiet) {
  ConsoleReporterOptions console;
  console.quiet = quiet;
  // The import steps once per slide; a bar scaled for ORLO's iterations would mislead.
  console.progress_bar = ConsoleReporterOptions::ProgressBar::never;
  ConsoleReporter reporter(console);
  // run_interruptible joins its worker before it returns, so the captured references stay valid
  // and the run is over when the reporter is read below.
  run_interruptible(reporter, [&] { run_import(reporter, settings); });
  return reporter.failure_reported() || reporter.stop_requested() ? 1 : 0;
}
