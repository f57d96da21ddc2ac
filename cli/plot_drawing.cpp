#include "cli/plot_drawing.h"

#include <QGuiApplication>
#include <QtGlobal>
#include <cstdio>
#include <string>

#include "cli/option_checks.h"
#include "plots/fit_figure.h"
#include "plots/results_figures.h"
#include "plots/save_plot.h"
#include "results/read_fit_inputs.h"
#include "results/read_gene_results.h"

namespace {

constexpr const char* kCommand = "orlo-duk plot";

// Qt's notes about the session it runs in (no runtime folder on a server, and the like) say
// nothing about the plot; its warnings about the drawing still reach standard error.
void quiet_session_notes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.startsWith("QStandardPaths:")) return;
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  std::fprintf(stderr, "%s: %s\n", kCommand, qPrintable(message));
}

}  // namespace

int run_plot(const PlotCommandOptions& options) {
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
}
