/*
 * Turns the command line into one of five commands and returns the exit status of the process.
 * Options are registered with CLI11, most of them as plain text, and after the parse the chosen
 * command's texts are collected, checked as a group and converted into settings. Only then does
 * the work start, in the command's own runner. Mistakes in usage go through one function that
 * prints them to standard error and gives status 2. Plotting is handed to a function supplied by
 * the caller.
 */
#include "cli/cli_app.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/demo.h"
#include "cli/help_text.h"
#include "cli/import_command.h"
#include "cli/option_checks.h"
#include "cli/plot_command.h"
#include "cli/run_command.h"
#include "estimator/engine_defaults.h"
#include "simulation/simulate.h"
#include "statistics/p_value_method.h"

namespace {

// Kept apart from status 1, which simulate returns when its file cannot be written.
constexpr int kUsageErrorStatus = 2;

// A default as a user would type it: "0.0005", not "0.000500".
std::string shortest_text(double value) {
  // %g gives at most six significant digits without trailing zeros; even -1.23457e-308 takes 13
  // characters, well within the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// "orlo-duk" or "orlo-duk run": the command whose --help explains the mistake.
std::string command_path(const CLI::App& app) {
  std::string path = app.get_name();
  // Called without arguments, CLI11 lists the subcommands met in the parse, not all those
  // registered. The list is empty when the mistake came before any command, and the program's name
  // then stands alone.
  const auto chosen = app.get_subcommands();
  if (!chosen.empty()) path += " " + chosen.front()->get_name();
  return path;
}

// Prints every problem on a line of its own, then a single pointer to the help of `command`. The
// status is returned so that callers can report and leave in one statement.
int usage_error(const std::string& command, const std::vector<std::string>& problems) {
  for (const std::string& problem : problems)
    std::fprintf(stderr, "%s: %s\n", command.c_str(), problem.c_str());
  std::fprintf(stderr, "Run '%s --help' for more information.\n", command.c_str());
  return kUsageErrorStatus;
}

// An option given as text, so that the command checks its value and names it in the message.
struct TextOption {
  // The parser keeps a reference to this string, so the object must stay where it is from
  // registration until the parse has ended.
  std::string text;
  CLI::Option* option = nullptr;
  std::optional<std::string> given() const {
    // Whether the flag was typed decides, not what the text holds. `option` is null until
    // add_text_option sets it, so this may be called only on registered options.
    return option->count() > 0 ? std::optional<std::string>(text) : std::nullopt;
  }
};

// The flags of simulate as typed; simulation_from turns them into numbers, and nothing here has
// been checked before that.
struct SimulateCommand {
  std::string out_file;
  TextOption genes, replicates, de_fraction, params, seed, family, d0, s0, t_df;
  bool dye_swaps = false;
};

std::string format_limit(double value) {
  char text[32];
  // The same format as shortest_text, so a limit of 1e6 appears in messages as 1e+06.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The simulation settings of the flags, or the problems with them.
std::vector<std::string> simulation_from(const SimulateCommand& command,
                                         SimulationSettings& settings) {
  // Problems are gathered over all the flags, so one run reports every mistake. A flag that was
  // not given leaves its setting at the default. Some settings may already be changed when a
  // problem is found, so the caller must use them only if this list comes back empty.
  std::vector<std::string> problems;
  // Reads a whole number with both limits allowed, and writes the target only when the value
  // passes. With low = 1, "--replicates 0" adds a message and leaves the count alone.
  auto whole = [&problems](const TextOption& flag, const char* name, int low, int high,
                           int& target) {
    const auto text = flag.given();
    if (!text) return;
    const auto value = parse_whole_number(*text);
    // The test for a missing value has to come first, because the comparisons read the optional.
    if (!value || *value < low || *value > high) {
      problems.push_back(std::string(name) + " '" + *text + "' is not a whole number from " +
                         std::to_string(low) + " to " + std::to_string(high));
      return;
    }
    target = *value;
  };
  if (const auto text = command.genes.given()) {
    // Handled outside `whole` because the gene count has no upper limit of its own to quote in the
    // message.
    const auto value = parse_whole_number(*text);
    if (!value || *value < 1) {
      problems.push_back("--genes '" + *text + "' is not a whole number of at least 1");
    } else {
      settings.gene_count = *value;
    }
  }
  whole(command.replicates, "--replicates", 1, kMaxSimulatedReplicates, settings.replicate_count);
  if (const auto text = command.de_fraction.given()) {
    const auto value = parse_number(*text);
    if (!value || *value < 0.0 || *value > 1.0) {
      problems.push_back("--de-fraction '" + *text + "' is not a number from 0 to 1");
    } else {
      settings.de_fraction = *value;
    }
  }
  if (const auto text = command.params.given()) {
    const auto values = parse_number_list(*text);
    // Both unreadable text and a wrong count end here, so the indexing below can rely on five
    // values.
    if (!values || values->size() != 5) {
      problems.push_back("--params '" + *text +
                         "' is not five numbers sigma_eps_x,sigma_eps_y,rho_eps,sigma_del_x,"
                         "sigma_del_y");
    } else {
      const std::vector<double>& v = *values;
      // The order is that of the message above: two sigma_eps, rho_eps, two sigma_del.
      settings.model = {v[0], v[1], v[2], v[3], v[4]};
      // The values are already stored at this point, but a problem added here stops the caller
      // from using them. For example, 0.15,0.15,1.5,30,30 has five numbers and fails only because
      // rho_eps, v[2], is above 1.
      if (v[0] < 0.0 || v[1] < 0.0 || v[3] < 0.0 || v[4] < 0.0 || v[2] < -1.0 || v[2] > 1.0)
        problems.push_back("--params '" + *text +
                           "' needs non-negative standard deviations and rho_eps from -1 to 1");
    }
  }
  if (const auto text = command.seed.given()) {
    // Seeds have their own parser because their range, up to 2^64-1, is far beyond that of the int
    // values above.
    const auto value = parse_seed(*text);
    if (!value) {
      problems.push_back("--seed '" + *text + "' is not a whole number from 0 to 2^64-1");
    } else {
      settings.seed = *value;
    }
  }
  if (const auto text = command.family.given()) {
    // The parser is given the setting itself to fill in, and its false result is what adds the
    // message.
    if (!parse_error_family(*text, settings.family))
      problems.push_back("--family '" + *text + "' is not one of model, log-variance, t");
  }
  // Like `whole`, for real numbers. With `open_low` the lower limit itself is refused and the
  // message says "above" instead of "from"; the upper limit is always allowed.
  auto positive = [&problems](const TextOption& flag, const char* name, double low, bool open_low,
                              double high, double& target) {
    const auto text = flag.given();
    if (!text) return;
    const auto value = parse_number(*text);
    if (!value || (open_low ? *value <= low : *value < low) || *value > high) {
      problems.push_back(std::string(name) + " '" + *text + "' is not a number " +
                         (open_low ? "above " : "from ") + format_limit(low) + " to " +
                         format_limit(high));
      return;
    }
    target = *value;
  };
  // Zero is refused for --d0 and --t-df but accepted for --s0, whose range is closed at 0.
  positive(command.d0, "--d0", 0.0, true, 1e6, settings.d0);
  positive(command.s0, "--s0", 0.0, false, 10.0, settings.s0);
  positive(command.t_df, "--t-df", 0.0, true, 1e6, settings.t_df);
  settings.dye_swaps = command.dye_swaps;
  // The parser insists that OUT is present; this catches one that was given as an empty argument.
  if (command.out_file.empty()) problems.push_back("OUT is empty");
  return problems;
}

void add_text_option(CLI::App& app, const std::string& names, TextOption& target,
                     const std::string& description, const std::string& value_name) {
  // Binds the text and keeps the option's handle, which given() needs later to tell whether the
  // flag was used.
  target.option = app.add_option(names, target.text, description)->type_name(value_name);
}

}  // namespace

// Registers everything first, parses once, then runs the block of the command that was parsed.
// `run_plot` is called only for a plot request that has passed its checks, and its result becomes
// the exit status.
int run_cli(int argc, char** argv, const PlotRunner& run_plot) {
  CLI::App app{kProgramDescription, "orlo-duk"};
  app.set_version_flag("--version", std::string("orlo-duk ") + ORLO_DUK_VERSION,
                       "Print the version and exit");
  // At most one command; a missing one is reported after the parse, so that an unknown flag is
  // named rather than hidden behind "a command is required".
  app.require_subcommand(0, 1);
  app.footer(kProgramFooter);

  // orlo-duk run
  RunCommandOptions run;
  // These hold the typed texts until the parse is over; they are moved into `run` only in the
  // block that handles the command.
  TextOption model, output, tolerance, initial, alternative, threads, table, p_values, method;
  CLI::App* run_app = app.add_subcommand("run", kRunDescription);
  run_app->footer(kRunFooter);
  run_app->add_option("DATA", run.data_file, "The expression data file")->required();
  add_text_option(*run_app, "-m,--model", model, "Model file (default: DATA's base + .mod)",
                  "MODEL");
  add_text_option(*run_app, "-o,--output", output,
                  "DUK's output file (default: DATA's base + .sig)", "OUTPUT");
  run_app->add_flag("--no-orlo", run.no_orlo, "Skip ORLO; DUK reads an existing MODEL");
  run_app->add_flag("--no-duk", run.no_duk, "Skip DUK: only fit the error model");
  run_app->add_flag("--evolution", run.evolution,
                    "Write DATA.evolution: the parameters per iteration");
  // The default shown is taken from the engine's constant, so the help follows when that value
  // changes.
  add_text_option(*run_app, "--tolerance", tolerance,
                  "Stop ORLO when all changes are below T (" +
                      shortest_text(kDefaultConvergenceThreshold) + ")",
                  "T");
  add_text_option(*run_app, "--initial", initial, "Start ORLO from this model file's parameters",
                  "FILE");
  add_text_option(
      *run_app, "--method", method,
      "ORLO's fitting method: alternating (default) or newton (which ignores --tolerance)",
      "METHOD");
  run_app->add_flag("--orlo-verbose", run.orlo_verbose, "Write ORLO's trace to DATA.ORLOdebug");
  run_app->add_flag("--duk-verbose", run.duk_verbose, "Write DUK's trace to INPUT.DUKdebug");
  add_text_option(*run_app, "--alternative", alternative, "DUK scores FILE instead of DATA",
                  "FILE");
  // The number in the help comes from a default-made RunSettings, so it can differ from one
  // machine to another.
  add_text_option(*run_app, "--threads", threads,
                  "Threads for the per-gene work (default: the " +
                      std::to_string(RunSettings().thread_count) +
                      " cores this process may use); the results are the same for any N",
                  "N");
  add_text_option(*run_app, "--table", table, "Results table (default: OUTPUT's base + .tsv)",
                  "FILE");
  run_app->add_flag("--no-table", run.no_table, "Write no results table");
  add_text_option(*run_app, "--p-values", p_values,
                  "How the table's p-values are made: " + p_value_method_names() + " (auto)",
                  "METHOD");
  run_app->add_flag(
      "-q,--quiet", run.quiet,
      "No status lines or progress bar; the log (failures, summary) still goes to stderr");

  // orlo-duk simulate
  SimulateCommand simulate;
  CLI::App* simulate_app = app.add_subcommand("simulate", kSimulateDescription);
  simulate_app->footer(kSimulateFooter);
  simulate_app->add_option("OUT", simulate.out_file, "The data file to write")->required();
  // The defaults quoted in simulate's help are typed by hand, so a change to those in
  // SimulationSettings has to be repeated here.
  add_text_option(*simulate_app, "--genes", simulate.genes, "Number of genes (default 2000)", "N");
  add_text_option(*simulate_app, "--replicates", simulate.replicates,
                  "Replicate pairs per gene (default 4)", "R");
  add_text_option(*simulate_app, "--de-fraction", simulate.de_fraction,
                  "Share of genes whose Y mean differs (default 0.1)", "F");
  add_text_option(*simulate_app, "--params", simulate.params,
                  "sigma_eps_x,_y,rho_eps,sigma_del_x,_y (0.15,0.15,0.5,30,30)", "a,b,c,d,e");
  add_text_option(*simulate_app, "--seed", simulate.seed, "Seed of the generator (default 1)", "S");
  add_text_option(*simulate_app, "--family", simulate.family,
                  "Error family: model, log-variance or t (default model)", "F");
  add_text_option(*simulate_app, "--d0", simulate.d0,
                  "log-variance: prior df of the gene variances (default 4)", "D");
  add_text_option(*simulate_app, "--s0", simulate.s0,
                  "log-variance: typical log2 standard deviation (default 0.3)", "S");
  add_text_option(*simulate_app, "--t-df", simulate.t_df,
                  "t: degrees of freedom of the errors (default 4)", "DF");
  simulate_app->add_flag("--dye-swaps", simulate.dye_swaps,
                         "Write the #dye-of-X: line of a dye-swap design (Cy3, Cy5, Cy3, ...)");

  // orlo-duk demo
  std::string demo_folder;
  bool demo_quiet = false;
  CLI::App* demo_app = app.add_subcommand("demo", kDemoDescription);
  demo_app->footer(kDemoFooter);
  // DIR is optional: when it is left out, run_demo receives an empty folder name.
  demo_app->add_option("DIR", demo_folder, "Folder for the demo's files");
  demo_app->add_flag("-q,--quiet", demo_quiet, "Print only failures and the summary");

  // orlo-duk import
  ImportCommandOptions import;
  TextOption import_output, x_sample, y_sample, gal, background, normalisation, foreground;
  TextOption red_column, green_column, red_background_column, green_background_column, id_column,
      name_column, block_column, flags_column;
  CLI::App* import_app = app.add_subcommand("import", kImportDescription);
  import_app->footer(kImportFooter);
  import_app->add_option("TARGETS", import.targets_file, "The targets table: one row per slide")
      ->required();
  // The word "required" is only help text for the parser here. A missing --output passes the parse
  // and reaches import_options_problems as an empty optional; the same goes for --x.
  add_text_option(*import_app, "-o,--output", import_output, "The data file to write (required)",
                  "DATA");
  add_text_option(*import_app, "--x", x_sample, "The sample that becomes channel X (required)",
                  "SAMPLE");
  add_text_option(*import_app, "--y", y_sample,
                  "The sample that becomes channel Y (default: the other one)", "SAMPLE");
  add_text_option(*import_app, "--gal", gal, "Spot list: a GenePix array list", "FILE");
  add_text_option(*import_app, "--background", background, "subtract (default) or none", "HOW");
  // Both spellings name one option, so either of them fills the same text.
  add_text_option(*import_app, "--normalise,--normalize", normalisation,
                  "auto (default), none, median, loess or printtip-loess", "METHOD");
  add_text_option(*import_app, "--foreground", foreground,
                  "GenePix foreground: median (default) or mean", "STAT");
  add_text_option(*import_app, "--red-column", red_column, "Generic table: red (Cy5) foreground",
                  "NAME");
  add_text_option(*import_app, "--green-column", green_column,
                  "Generic table: green (Cy3) foreground", "NAME");
  add_text_option(*import_app, "--red-background-column", red_background_column,
                  "Generic table: red background", "NAME");
  add_text_option(*import_app, "--green-background-column", green_background_column,
                  "Generic table: green background", "NAME");
  add_text_option(*import_app, "--id-column", id_column, "Generic table: spot ID", "NAME");
  add_text_option(*import_app, "--name-column", name_column, "Generic table: spot name", "NAME");
  add_text_option(*import_app, "--block-column", block_column, "Generic table: print-tip block",
                  "NAME");
  add_text_option(*import_app, "--flags-column", flags_column, "Generic table: spot flags", "NAME");
  import_app->add_flag("-q,--quiet", import.quiet, "No status lines; the log still goes to stderr");

  // orlo-duk plot
  PlotCommandOptions plot;
  TextOption plot_data, plot_model, plot_top, plot_dpi;
  CLI::App* plot_app = app.add_subcommand("plot", kPlotDescription);
  plot_app->footer(kPlotFooter);
  plot_app->add_option("RESULTS", plot.results_file, "Results table (.tsv) or DUK output (.sig)")
      ->required();
  // The parser makes sure that a kind is given but accepts any word; the value goes on to
  // plot_options_problems with the rest.
  plot_app->add_option("--kind", plot.kind, "ma, volcano, qq or fit")
      ->required()
      ->type_name("KIND");
  add_text_option(*plot_app, "--data", plot_data,
                  "fit: the data file (default: RESULTS if .sig, else BASE.sig beside it)", "DATA");
  add_text_option(*plot_app, "--model", plot_model,
                  "fit: the model file whose curves it draws (default: BASE.mod beside RESULTS)",
                  "MOD");
  plot_app->add_option("-o,--output", plot.output_file, "The plot: FILE.svg, FILE.png or FILE.pdf")
      ->required()
      ->type_name("FILE");
  add_text_option(*plot_app, "--top", plot_top, "Colour the N genes with the largest lambda", "N");
  add_text_option(*plot_app, "--dpi", plot_dpi, "Resolution of a PNG (default 300)", "D");

  // A mistyped command would otherwise reach the parser as a stray argument and be reported
  // as a missing command.
  const std::string first_word = argc > 1 ? argv[1] : "";
  // Words starting with a dash are let through so that flags such as --help reach the parser. A
  // new subcommand must be added to this list and to the message, or it would be turned away here
  // before the parse.
  if (!first_word.empty() && first_word[0] != '-' && first_word != "run" &&
      first_word != "import" && first_word != "simulate" && first_word != "demo" &&
      first_word != "plot")
    return usage_error("orlo-duk", {"'" + first_word +
                                    "' is not a command; the commands are import, run, simulate, "
                                    "demo and plot"});

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version end the parse with status 0 and print to standard output.
    if (error.get_exit_code() == 0) return app.exit(error);
    // CLI11 has its own exit codes for different errors; all of them become the one usage status,
    // with the message under the command that was being parsed.
    return usage_error(command_path(app), {error.what()});
  }

  // At most one command can have been parsed, so the order of these blocks does not matter. Each
  // of them returns, and none falls through to the next.
  if (run_app->parsed()) {
    run.model_file = model.given();
    run.output_file = output.given();
    run.tolerance = tolerance.given();
    run.method = method.given();
    run.initial_parameters_file = initial.given();
    run.alternative_file = alternative.given();
    run.threads = threads.given();
    run.table_file = table.given();
    run.p_values = p_values.given();
    // Skips the program's name. A parsed command means that argc is at least 2, so the range is
    // never reversed.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The options are checked before run_settings_from converts them, so the conversion sees only
    // options for which no problem was reported.
    const std::vector<std::string> problems = run_options_problems(run, arguments);
    if (!problems.empty()) return usage_error("orlo-duk run", problems);
    return run_with_console(run_settings_from(run), run.quiet);
  }

  if (import_app->parsed()) {
    import.output_file = import_output.given();
    import.x_sample = x_sample.given();
    import.y_sample = y_sample.given();
    import.gal_file = gal.given();
    import.background = background.given();
    import.normalisation = normalisation.given();
    import.foreground = foreground.given();
    import.red_column = red_column.given();
    import.green_column = green_column.given();
    import.red_background_column = red_background_column.given();
    import.green_background_column = green_background_column.given();
    import.id_column = id_column.given();
    import.name_column = name_column.given();
    import.block_column = block_column.given();
    import.flags_column = flags_column.given();
    // The arguments as typed go to the check next to the parsed options, just as for run.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::vector<std::string> problems = import_options_problems(import, arguments);
    if (!problems.empty()) return usage_error("orlo-duk import", problems);
    return import_with_console(import_settings_from(import), import.quiet);
  }

  if (simulate_app->parsed()) {
    // Starts from the defaults, which simulation_from overwrites only where a flag was given.
    SimulationSettings settings;
    const std::vector<std::string> problems = simulation_from(simulate, settings);
    if (!problems.empty()) return usage_error("orlo-duk simulate", problems);
    // The writer returns its problem as text, and an empty text means success. A failure here is
    // not a usage mistake, so it gives status 1 and no pointer to --help.
    if (const std::string problem = write_simulation(settings, simulate.out_file);
        !problem.empty()) {
      std::fprintf(stderr, "orlo-duk simulate: %s\n", problem.c_str());
      return 1;
    }
    return 0;
  }

  // Demo has no text options to check, so its two values go straight to the runner.
  if (demo_app->parsed()) return run_demo(demo_folder, demo_quiet);

  if (plot_app->parsed()) {
    plot.data_file = plot_data.given();
    plot.model_file = plot_model.given();
    plot.top = plot_top.given();
    plot.dpi = plot_dpi.given();
    // Must follow the given() lines, which assign data_file and model_file outright and would undo
    // anything set there earlier. It also comes before the checks, so that they see the final
    // inputs.
    take_fit_inputs_beside_results(plot);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::vector<std::string> problems = plot_options_problems(plot, arguments);
    if (!problems.empty()) return usage_error("orlo-duk plot", problems);
    return run_plot(plot);
  }
  // Reached when the parse succeeds without a command, as when orlo-duk is typed alone: the first
  // word is then empty, and the parser accepts zero subcommands.
  return usage_error("orlo-duk", {"a command is required: import, run, simulate, demo or plot"});
}
