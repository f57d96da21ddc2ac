#include "cli/plot_command.h"

#include <cstdio>
#include <filesystem>

#include "cli/option_checks.h"
#include "run/file_naming.h"

#ifdef ORLO_DUK_HAS_PLOTS
#include <QGuiApplication>
#include <QtGlobal>

#include "plots/fit_figure.h"
#include "plots/results_figures.h"
#include "plots/save_plot.h"
#include "results/read_fit_inputs.h"
#include "results/read_gene_results.h"
#endif

namespace {

constexpr const char* kCommand = "orlo-duk plot";
constexpr const char* kKindsText = "ma, volcano, qq or fit";

#ifdef ORLO_DUK_HAS_PLOTS
// Qt's notes about the session it runs in (no runtime folder on a server, and the like) say
// nothing about the plot; its warnings about the drawing still reach standard error.
void quiet_session_notes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.startsWith("QStandardPaths:")) return;
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  std::fprintf(stderr, "%s: %s\n", kCommand, qPrintable(message));
}
#endif

}  // namespace

void take_fit_inputs_beside_results(PlotCommandOptions& options) {
  if (options.kind != "fit" || options.results_file.empty()) return;
  const std::string base = base_name_of(options.results_file);
  auto existing = [](const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
  };
  if (!options.model_file && existing(base + kModelSuffix))
    options.model_file = base + kModelSuffix;
  const bool is_output = "." + file_extension(options.results_file) == kOutputSuffix;
  if (!options.data_file && !is_output && existing(base + kOutputSuffix))
    options.data_file = base + kOutputSuffix;
}

bool plots_available() {
#ifdef ORLO_DUK_HAS_PLOTS
  return true;
#else
  return false;
#endif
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
  if (fit && !options.model_file)
    problems.push_back(
        "--kind fit needs --model: the model file whose curves it draws (no BASE.mod lies beside "
        "RESULTS)");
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

int run_plot(const PlotCommandOptions& options) {
#ifndef ORLO_DUK_HAS_PLOTS
  (void)options;
  std::fprintf(stderr, "%s: this build of orlo-duk has no plots (it was built without Qt)\n",
               kCommand);
  return 1;
#else
  auto fail = [](const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", kCommand, problem.c_str());
    return 1;
  };
  // The fonts need a GUI application, but no display: a pipeline or a server has none.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quiet_session_notes);
  static int argc = 1;
  static char name[] = "orlo-duk";
  static char* argv[] = {name, nullptr};
  const QGuiApplication application(argc, argv);

  GeneResults results;
  ResultsKind kind = ResultsKind::table;
  if (const std::string problem = read_gene_results(options.results_file, results, &kind);
      !problem.empty())
    return fail(problem);

  PlotFigure figure;
  GeneCut cut;
  if (options.top) {
    cut.use_adj_p_value = false;
    cut.top_count = *parse_whole_number(*options.top);
  }
  if (options.kind == "ma") {
    figure = ma_figure(results, cut);
  } else if (options.kind == "volcano") {
    figure = volcano_figure(results, cut);
  } else if (options.kind == "qq") {
    figure = qq_figure(results);
  } else {
    // DUK's output file holds the data it scored; a results table needs them given.
    std::string data_path;
    if (options.data_file) {
      data_path = *options.data_file;
    } else if (kind == ResultsKind::sig) {
      data_path = options.results_file;
    } else {
      return fail(
          "--kind fit on a results table needs --data: the data file of the run (no BASE.sig "
          "lies beside it)");
    }
    ExpressionData data;
    ErrorModel model{};
    if (const std::string problem = read_fit_inputs(data_path, *options.model_file, data, model);
        !problem.empty())
      return fail(problem);
    figure = fit_figure(data, model);
  }

  PlotPage page;
  if (options.dpi) page.png_dpi = *parse_whole_number(*options.dpi);
  if (const std::string problem = save_plot(figure, options.output_file, page); !problem.empty())
    return fail(problem);
  return 0;
#endif
}
