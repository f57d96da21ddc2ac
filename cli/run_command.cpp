/*
 * Checks the flags of a run, converts them to RunSettings and executes the run under a console
 * reporter. Checking has two stages: each value is judged alone, and if all pass, the settings are
 * built so that the final paths, defaults included, can be compared for overwriting.
 * run_settings_from therefore serves both the check and the run, which keeps the paths that were
 * compared the same as those used. run_with_console lends the reporter, settings and memory to a
 * worker thread and derives the exit status once it has ended.
 */
#include "cli/run_command.h"

#include "cli/interruptible_run.h"
#include "cli/option_checks.h"
#include "estimator/estimator_memory.h"
#include "run/console_reporter.h"
#include "run/file_naming.h"
#include "run/run_sequence.h"
#include "run/unexpected_failure.h"
#include "statistics/p_value_method.h"

namespace {

// A file that the run writes, and a name for it in messages.
struct NamedFile {
  std::string label;
  std::string path;
};

std::string quoted(const std::string& label, const std::string& path) {
  return label + " '" + path + "'";
}

// The files a run replaces must not be files it reads or keeps: ORLO would replace the data
// with a model, DUK the data or the model with its table.
void add_overwrite_problems(const RunCommandOptions& options, const RunSettings& settings,
                            const std::vector<std::string>& arguments,
                            std::vector<std::string>& problems) {
  // A clash can involve a path the user did not type, so the message then speaks of a default file
  // instead of a flag.
  const std::string model_label = options.model_file ? flag_as_typed(arguments, {"-m", "--model"})
                                                     : std::string("the default model file");
  const std::string output_label = options.output_file
                                       ? flag_as_typed(arguments, {"-o", "--output"})
                                       : std::string("the default output file");
  // This list grows as the function proceeds: each file to be written is compared with the inputs
  // and with the files that come before it in the run. By the time of the table it can hold DATA,
  // the alternative, the model and the output.
  std::vector<NamedFile> kept = {{"DATA", settings.data_file}};
  if (settings.use_alternative_file) kept.push_back({"--alternative", settings.alternative_file});

  // With ORLO switched off the model file is not written, so it cannot overwrite an input.
  if (settings.run_orlo) {
    for (const NamedFile& file : kept)
      if (same_file(settings.model_file, file.path))
        problems.push_back(quoted(model_label, settings.model_file) + " is the same file as " +
                           file.label + "; ORLO would overwrite it");
  }
  if (settings.run_duk) {
    // Added even when ORLO does not run, because DUK must not replace the model it reads. It is
    // added after the ORLO loop, where it would have matched itself.
    kept.push_back({"the model file", settings.model_file});
    for (const NamedFile& file : kept)
      if (same_file(settings.output_file, file.path))
        problems.push_back(quoted(output_label, settings.output_file) + " is the same file as " +
                           file.label + "; DUK would overwrite it");
    if (settings.write_table) {
      const std::string table_label =
          options.table_file ? std::string("--table") : std::string("the default table");
      // An empty table_file means that --table was not given, so the default name is worked out
      // here for the comparison.
      const std::string table = settings.table_file.empty()
                                    ? propose_table_file(settings.output_file, settings.data_file)
                                    : settings.table_file;
      // Added after the output file's own loop for the same reason as the model: comparing it with
      // itself would report a clash on every run.
      kept.push_back({"the output file", settings.output_file});
      for (const NamedFile& file : kept)
        if (same_file(table, file.path))
          problems.push_back(quoted(table_label, table) + " is the same file as " + file.label +
                             "; the results table would overwrite it");
    }
  }
}

}  // namespace

std::vector<std::string> run_options_problems(const RunCommandOptions& options,
                                              const std::vector<std::string>& arguments) {
  std::vector<std::string> problems;
  auto add = [&problems](std::string problem) {
    if (!problem.empty()) problems.push_back(std::move(problem));
  };

  add(input_file_problem("DATA", options.data_file));
  // Giving an empty name differs from leaving the flag out: absence selects the proposed file,
  // while an empty value is refused.
  if (options.model_file && options.model_file->empty())
    add(flag_as_typed(arguments, {"-m", "--model"}) + " is empty");
  if (options.output_file && options.output_file->empty())
    add(flag_as_typed(arguments, {"-o", "--output"}) + " is empty");
  if (options.tolerance) {
    const auto tolerance = parse_number(*options.tolerance);
    // Zero passes. Text that is not a number and a negative number such as -0.1 share one message.
    if (!tolerance || *tolerance < 0.0)
      add(quoted("--tolerance", *options.tolerance) + " is not a non-negative number");
  }
  if (options.method && !fit_method_from_name(*options.method))
    add(quoted("--method", *options.method) + " is not a fitting method; the methods are " +
        fit_method_name(FitMethod::alternating) + " and " + fit_method_name(FitMethod::newton));
  if (options.initial_parameters_file)
    add(input_file_problem("--initial", *options.initial_parameters_file));
  if (options.alternative_file) add(input_file_problem("--alternative", *options.alternative_file));
  if (options.threads) {
    // "0", "-2" and "2.5" are all refused: the first two by the lower limit, the last by the
    // parser, which takes no decimal point.
    const auto threads = parse_whole_number(*options.threads);
    if (!threads || *threads < 1)
      add(quoted("--threads", *options.threads) + " is not a whole number of at least 1");
  }
  if (options.table_file && options.table_file->empty()) add("--table is empty");
  // A separate test rather than an else, so an empty --table together with --no-table gives both
  // messages.
  if (options.table_file && options.no_table) add("--table and --no-table exclude each other");
  if (options.p_values && !parse_p_value_method(*options.p_values))
    add(quoted("--p-values", *options.p_values) + " is not a method; the methods are " +
        p_value_method_names());

  // Left until the rest has passed, since run_settings_from quietly falls back to defaults for
  // values it cannot parse and the paths compared must not be empty.
  if (problems.empty())
    add_overwrite_problems(options, run_settings_from(options), arguments, problems);
  return problems;
}

RunSettings run_settings_from(const RunCommandOptions& options) {
  RunSettings settings;
  settings.data_file = options.data_file;
  // Set before the model and output names, which are proposed from it.
  settings.data_base_name = base_name_of(options.data_file);
  // The argument of value_or is evaluated even when the flag was given; the proposed name is then
  // dropped.
  settings.model_file =
      options.model_file.value_or(propose_model_file(settings.data_base_name, settings.data_file));
  settings.output_file = options.output_file.value_or(
      propose_output_file(settings.data_base_name, settings.data_file));
  settings.run_orlo = !options.no_orlo;
  settings.run_duk = !options.no_duk;
  settings.write_evolution = options.evolution;
  // The use flag and the value are set together, so use_tolerance tells a typed tolerance from the
  // default number. The initial parameters and the alternative file follow the same pattern.
  if (options.tolerance) {
    settings.use_tolerance = true;
    settings.tolerance = parse_number(*options.tolerance).value_or(settings.tolerance);
  }
  if (options.method)
    settings.fit_method = fit_method_from_name(*options.method).value_or(settings.fit_method);
  if (options.initial_parameters_file) {
    settings.use_initial_parameters = true;
    settings.initial_parameters_file = *options.initial_parameters_file;
  }
  settings.orlo_verbose = options.orlo_verbose;
  settings.duk_verbose = options.duk_verbose;
  if (options.alternative_file) {
    settings.use_alternative_file = true;
    settings.alternative_file = *options.alternative_file;
  }
  if (options.threads) {
    // The fallback keeps the existing thread count if the text does not parse, which cannot happen
    // once run_options_problems has returned an empty list.
    settings.thread_count = parse_whole_number(*options.threads).value_or(settings.thread_count);
  }
  settings.write_table = !options.no_table;
  // Left empty without the flag; add_overwrite_problems reads that as a request for the proposed
  // name.
  if (options.table_file) settings.table_file = *options.table_file;
  if (options.p_values)
    settings.p_value_method =
        parse_p_value_method(*options.p_values).value_or(kDefaultPValueMethod);
  return settings;
}

int run_with_console(const RunSettings& settings, bool quiet) {
  ConsoleReporterOptions console;
  console.quiet = quiet;
  ConsoleReporter reporter(console);
  // Declared outside the lambda so that it outlives the worker, which run_interruptible joins
  // before returning.
  EstimatorMemory memory;
  // Ctrl-C asks the run to stop, as the window's Abort does.
  run_interruptible(reporter, [&] {
    // The run sequence reports its own failures; nothing may leave the worker thread, where
    // it would end the process through std::terminate.
    try {
      run_sequence(reporter, settings, memory);
    } catch (...) {
      // Called inside the handler, while the exception is still the current one.
      report_current_exception(reporter);
    }
  });
  // The || binds tighter than the ?:, so either condition gives 1. A requested stop counts even if
  // the run ended without reporting a failure.
  return reporter.failure_reported() || reporter.stop_requested() ? 1 : 0;
}
