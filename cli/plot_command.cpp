/*
 * Completes and checks the options of a plot before any plotting input is parsed.
 * take_fit_inputs_beside_results has to run before plot_options_problems, which otherwise reports
 * a missing model even where one lies beside the results. The checks of the output format,
 * overwriting and resolution need the plot library's helpers, so they are compiled in only with
 * ORLO_DUK_HAS_PLOTS.
 */
#include "cli/plot_command.h"

#include <filesystem>

#include "cli/option_checks.h"
#include "run/file_naming.h"

#ifdef ORLO_DUK_HAS_PLOTS
#include "plots/plot_format.h"
#endif

namespace {

// Text for the message alone. A new kind also needs the comparison in plot_options_problems and a
// branch in run_plot, whose final else treats whatever remains as fit.
constexpr const char* kKindsText = "ma, volcano, qq or fit";

}  // namespace

void take_fit_inputs_beside_results(PlotCommandOptions& options) {
  if (options.kind != "fit" || options.results_file.empty()) return;
  const std::string base = base_name_of(options.results_file);
  // The error code overload makes a path that cannot be examined count as absent instead of
  // throwing.
  auto existing = [](const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
  };
  // A model given by flag wins over the one found beside the results.
  if (!options.model_file && existing(base + kModelSuffix))
    options.model_file = base + kModelSuffix;
  // DUK's output file already holds the data that run_plot needs, so --data stays unset when
  // RESULTS is that file itself.
  const bool is_output = "." + file_extension(options.results_file) == kOutputSuffix;
  if (!options.data_file && !is_output && existing(base + kOutputSuffix))
    options.data_file = base + kOutputSuffix;
}

std::vector<std::string> plot_options_problems(const PlotCommandOptions& options,
                                               const std::vector<std::string>& arguments) {
  std::vector<std::string> problems;
  if (const std::string problem = input_file_problem("RESULTS", options.results_file);
      !problem.empty())
    problems.push_back(problem);
  const bool fit = options.kind == "fit";
  if (options.kind != "ma" && options.kind != "volcano" && options.kind != "qq" && !fit)
    problems.push_back("--kind '" + options.kind + "' is not " + kKindsText);
  if (options.data_file) {
    if (const std::string problem = input_file_problem("--data", *options.data_file);
        !problem.empty())
      problems.push_back(problem);
  }
  if (options.model_file) {
    if (const std::string problem = input_file_problem("--model", *options.model_file);
        !problem.empty())
      problems.push_back(problem);
  }
  // Missing data is not reported here: whether it is needed depends on the kind of results file,
  // which run_plot learns on reading it.
  if (fit && !options.model_file)
    problems.push_back(
        "--kind fit needs --model: the model file whose curves it draws (no BASE.mod lies beside "
        "RESULTS)");
  // When both flags are given, the message names --data alone.
  if (!fit && (options.data_file || options.model_file))
    problems.push_back(std::string(options.data_file ? "--data" : "--model") +
                       " is only for --kind fit");
  if (options.top) {
    const auto value = parse_whole_number(*options.top);
    if (!value || *value < 0)
      problems.push_back("--top '" + *options.top + "' is not a whole number from 0 up");
  }
  const std::string output_flag = flag_as_typed(arguments, {"-o", "--output"});
#ifdef ORLO_DUK_HAS_PLOTS
  // Emptiness comes first, then the format, then the clash with inputs, so one output path gives
  // at most one of these messages.
  if (options.output_file.empty()) {
    problems.push_back(output_flag + " is empty");
  } else if (plot_format_of(options.output_file) == PlotFormat::unknown) {
    problems.push_back(output_flag + " '" + options.output_file +
                       "' does not end in .svg, .png or .pdf");
  } else if (same_file(options.output_file, options.results_file) ||
             (options.data_file && same_file(options.output_file, *options.data_file)) ||
             (options.model_file && same_file(options.output_file, *options.model_file))) {
    problems.push_back(output_flag + " '" + options.output_file + "' would overwrite an input");
  }
  if (options.dpi) {
    // The range is judged before the format: a bad number for an .svg output gets the range
    // message, a good one the .png message.
    const auto value = parse_whole_number(*options.dpi);
    if (!value || *value < kLowestPngDpi || *value > kHighestPngDpi)
      problems.push_back("--dpi '" + *options.dpi + "' is not a whole number from " +
                         std::to_string(kLowestPngDpi) + " to " + std::to_string(kHighestPngDpi));
    else if (plot_format_of(options.output_file) != PlotFormat::png)
      problems.push_back("--dpi is only for a .png output");
  }
#else
  (void)output_flag;
#endif
  return problems;
}
