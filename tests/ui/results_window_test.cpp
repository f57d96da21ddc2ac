/*
 * Runs a real ResultsWindow on fixture files, with a fake picker and fake openers in place of
 * dialogs and other programs. A path goes through sources_of_file to show_sources, which fills the
 * gene table and four plots. Search text, the selected gene and the colour cut are then changed
 * from one side and read back on the other. The last tests reach the window through MainDialog, by
 * its button and after a run. Plots are drawn with grab() before places in them are used, because
 * those places depend on the drawn frame.
 */
#include "ui/results_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <cmath>
#include <cstdio>

#include "results/read_results_table.h"
#include "run/file_naming.h"
#include "statistics/results_table.h"
#include "support/test_files.h"
#include "ui/file_opener.h"
#include "ui/gene_table_model.h"
#include "ui/main_dialog.h"
#include "ui/plot_view.h"
#include "ui/results_requests.h"
#include "ui_test_support.h"

namespace {

// Keeps the paths it is given and reports success, so a click on a file button can be checked
// without starting a program.
class RecordingOpener : public FileOpener {
 public:
  bool open(const std::string& path) override {
    opened.push_back(path);
    return true;
  }
  bool show_in_folder(const std::string& path) override {
    shown.push_back(path);
    return true;
  }
  std::vector<std::string> opened, shown;
};

// Reports success and keeps nothing, for a test that only measures widths.
class NoOpenerForSizing : public FileOpener {
 public:
  bool open(const std::string&) override { return true; }
  bool show_in_folder(const std::string&) override { return true; }
};

// The same numbers serve as index for window.plot() and as tab position in plot_tabs, so they have
// to follow the order of the tabs.
constexpr int kMa = 0, kVolcano = 1, kQq = 2, kFit = 3;

class ResultsWindowTest : public ::testing::Test {
 protected:
  // The size is fixed so that the checks on column and plot widths do not hang on the window's
  // default.
  ResultsWindowTest() : window(picker, opener) {
    window.resize(1200, 760);
    window.show();
  }

  void show(const std::string& path) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the status text is
    // printed here to explain the failures that follow.
    ASSERT_TRUE(window.show_sources(sources_of_file(path))) << window.status_text().toStdString();
    QApplication::processEvents();
  }
  QTableView* table() { return child<QTableView>(&window, "gene_table"); }
  QStringList headers() {
    QStringList names;
    for (int k = 0; k < table()->model()->columnCount(); ++k)
      names << table()->model()->headerData(k, Qt::Horizontal).toString();
    return names;
  }
  void sort_by(const char* column, Qt::SortOrder order) {
    // Columns are found by header text because their set varies: DUK output has no P.Value
    // columns.
    table()->sortByColumn(static_cast<int>(headers().indexOf(column)), order);
  }
  // The widget place of the point of `gene` in a plot, once the plot has been drawn.
  QPointF place_of_gene(PlotView* view, int gene) {
    // Drawing works out the frame that place_of() needs to turn data values into widget positions.
    view->grab();
    for (const PlotPoint& point : view->figure().points)
      if (point.gene == gene) return view->place_of(point.x, point.y);
    ADD_FAILURE() << "no point of gene " << gene;
    return {};
  }

  // The window is built with the picker and the opener, so they are declared first: members are
  // constructed in this order and destroyed in reverse.
  FakeFilePicker picker;
  RecordingOpener opener;
  ResultsWindow window;
};

}  // namespace

TEST_F(ResultsWindowTest, ListsTheGenesWithTheirColumnsTopGenesFirst) {
  show(fixture_path("results/small.tsv"));
  EXPECT_EQ(headers(), (QStringList{"ID", "Name", "line", "mu_X", "mu_Y", "logFC", "AveExpr",
                                    "lambda", "P.Value", "adj.P.Val"}));
  // By P.Value, the gene without one last, and the header says so.
  EXPECT_EQ(window.shown_genes(), (std::vector<int>{0, 1, 5, 3, 2, 4}));
  EXPECT_EQ(table()->horizontalHeader()->sortIndicatorSection(), headers().indexOf("P.Value"));
  EXPECT_EQ(table()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_EQ(table()->model()->index(0, 1).data().toString(), "BMP2");
  EXPECT_EQ(table()->model()->index(0, 3).data().toString(), "4000.00");
  // Row 5 is the last one, gene 4, and column 5 is logFC: a missing value shows as NA.
  EXPECT_EQ(table()->model()->index(5, 5).data().toString(), "NA");
  EXPECT_EQ(child<QLabel>(&window, "gene_count")->text(), "6 genes");

  // Going down is not simply the reverse of going up. P.Value rises as 0, 1, 5, 3, 2 and falls as
  // 2, 3, 5, 1, 0, yet gene 4, which has none, closes the list both times.
  const struct {
    const char* column;
    Qt::SortOrder order;
    std::vector<int> genes;
  } sorts[] = {
      {"lambda", Qt::DescendingOrder, {0, 1, 5, 3, 4, 2}},
      {"lambda", Qt::AscendingOrder, {2, 4, 3, 5, 1, 0}},
      {"P.Value", Qt::DescendingOrder, {2, 3, 5, 1, 0, 4}},  // missing last both ways
      {"Name", Qt::AscendingOrder, {0, 1, 2, 3, 5, 4}},      // case ignored: BMP2 Dlx3#2 it's..
      {"logFC", Qt::AscendingOrder, {1, 2, 5, 3, 0, 4}},
  };
  for (const auto& sort : sorts) {
    SCOPED_TRACE(std::string(sort.column) + (sort.order == Qt::AscendingOrder ? " up" : " down"));
    sort_by(sort.column, sort.order);
    EXPECT_EQ(window.shown_genes(), sort.genes);
  }
}

TEST_F(ResultsWindowTest, AWideWindowShowsEveryColumnWholeAndLeavesThePlotsRoom) {
  show(fixture_path("results/sim1000.tsv"));
  // A scroll range of zero means that all columns fit without scrolling.
  EXPECT_EQ(table()->horizontalScrollBar()->maximum(), 0);
  EXPECT_GE(window.plot(kMa)->width(), 400);
}

TEST(ResultsWindowSizing, ResultsReadBeforeTheWindowShowsGetTheSameTableWidth) {
  // As after a run: the results arrive first, the window opens after.
  FakeFilePicker picker;
  NoOpenerForSizing opener;
  ResultsWindow window(picker, opener);
  // Called before show(), when the widgets have not had their final layout; the column widths must
  // come out right all the same.
  ASSERT_TRUE(window.show_sources(sources_of_file(fixture_path("results/sim1000.tsv"))));
  window.show();
  QApplication::processEvents();
  auto* table = child<QTableView>(&window, "gene_table");
  EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
  EXPECT_GE(window.plot(kMa)->width(), 400);
}

// Without p-values the table falls back to lambda, largest first, and the sort indicator has to
// agree with the order of the rows.
TEST_F(ResultsWindowTest, DukOutputListsByLambdaWithoutPValueColumns) {
  show(fixture_path("golden/small.sig"));
  EXPECT_FALSE(headers().contains("P.Value"));
  EXPECT_EQ(table()->horizontalHeader()->sortIndicatorSection(), headers().indexOf("lambda"));
  EXPECT_EQ(table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
  const std::vector<int> genes = window.shown_genes();
  ASSERT_FALSE(genes.empty());
  // Compares neighbours with "at least", so genes of equal lambda may stand in either order.
  for (std::size_t k = 1; k < genes.size(); ++k)
    EXPECT_GE(window.results().genes[genes[k - 1]].lambda, window.results().genes[genes[k]].lambda);
  // The box cuts by adjusted p-value, which this kind of file does not hold.
  EXPECT_FALSE(child<QCheckBox>(&window, "cut_by_adj_p")->isEnabled());
}

TEST_F(ResultsWindowTest, SearchFiltersTheTableAndMarksItsGenesInEveryPlot) {
  show(fixture_path("results/small.tsv"));
  // Typed into the box itself, to cover the link from the widget to the filter. Lower case "dlx"
  // must find "Dlx3#2".
  child<QLineEdit>(&window, "search")->setText("dlx");
  EXPECT_EQ(window.shown_genes(), std::vector<int>{1});
  EXPECT_EQ(child<QLabel>(&window, "gene_count")->text(), "1 of 6 genes");
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(window.plot(k)->decorations().marked_genes, std::vector<int>{1});
  }
  // IDs are searched too; an empty search shows all and marks none.
  window.set_search_text("G");
  EXPECT_EQ(window.shown_genes().size(), 6u);
  window.set_search_text("");
  EXPECT_TRUE(window.plot(kMa)->decorations().marked_genes.empty());
}

TEST_F(ResultsWindowTest, AClickOnAPointSelectsItsRowAndTheGeneInEveryPlot) {
  show(fixture_path("results/small.tsv"));
  PlotView* ma = window.plot(kMa);
  // The place stays good for the click further down because nothing in between zooms or pans this
  // plot.
  const QPointF place = place_of_gene(ma, 5);
  ma->hover_at(place);
  EXPECT_EQ(ma->hovered_gene(), 5);
  EXPECT_TRUE(ma->hover_text().contains("mid")) << ma->hover_text().toStdString();
  EXPECT_TRUE(ma->hover_text().contains("lambda 5.500"));
  EXPECT_TRUE(ma->hover_text().contains("adj.P.Val 0.057"));
  // Then where the point stands in this plot: in the QQ plot, its quantile.
  PlotView* qq = window.plot(kQq);
  qq->hover_at(place_of_gene(qq, 5));
  // Drops the last line of the hover text, which belongs to the single plot; the lines before it
  // must be the same in both.
  EXPECT_TRUE(qq->hover_text().startsWith(ma->hover_text().section('\n', 0, -2)));
  EXPECT_TRUE(qq->hover_text().section('\n', -1).contains("chi-square(1) quantile: "))
      << qq->hover_text().toStdString();
  ma->click_at(place);
  EXPECT_EQ(window.selected_gene(), 5);
  const QModelIndex current = table()->currentIndex();
  ASSERT_TRUE(current.isValid());
  EXPECT_EQ(table()->model()->index(current.row(), 1).data().toString(), "mid");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(window.plot(k)->decorations().selected_gene, 5) << k;
  // The label in the plot is the gene's name, not its number.
  EXPECT_EQ(window.plot(kQq)->decorations().selected_label, "mid");
  // A gene the search hides is shown again when picked in a plot.
  window.set_search_text("BMP2");
  // The search leaves only gene 0 in the table, but gene 1 is still drawn in the plot. Picking it
  // empties the search box, or its row could not be selected.
  window.plot(kVolcano)->click_at(place_of_gene(window.plot(kVolcano), 1));
  EXPECT_EQ(window.selected_gene(), 1);
  EXPECT_EQ(child<QLineEdit>(&window, "search")->text(), "");
  // And a row picked in the table is picked in the plots.
  table()->setCurrentIndex(table()->model()->index(2, 0));
  // Row 2 has to be translated through shown_genes(), since row numbers and gene numbers differ
  // once the table is sorted.
  EXPECT_EQ(window.plot(kMa)->decorations().selected_gene, window.shown_genes()[2]);
  // Empty space picks nothing.
  ma->click_at(QPointF(2, 2));
  EXPECT_EQ(ma->hovered_gene(), -1);
}

TEST_F(ResultsWindowTest, WheelZoomsAboutThePointerDragPansDoubleClickShowsAll) {
  show(fixture_path("results/small.tsv"));
  PlotView* view = window.plot(kMa);
  view->grab();
  // A copy, so the numbers from before the zoom remain for comparison.
  const PlotFrame frame = view->frame();
  const QPointF middle(frame.left + frame.width / 2, frame.top + frame.height / 2);
  const double whole = frame.x.high - frame.x.low;
  const double centre = frame.x.from_unit(0.5);
  view->zoom_at(middle, 2.0);
  ASSERT_TRUE(view->decorations().zoomed);
  // Factor 2 halves the visible range, and zooming about the middle leaves the centre where it
  // was.
  EXPECT_NEAR(view->decorations().x_view.high - view->decorations().x_view.low, whole / 2, 1e-9);
  EXPECT_NEAR(view->decorations().x_view.from_unit(0.5), centre, 1e-9);
  // Dragging a quarter of the area to the right shows what lay left of it.
  view->grab();
  view->pan_by(QPointF(view->frame().width / 4, 0));
  // The view is now half as wide as the whole, so a quarter of it is an eighth of the whole: with
  // a range of 8 the view spans 4 and moves by 1. Dragging to the right lowers the centre.
  EXPECT_NEAR(view->decorations().x_view.from_unit(0.5), centre - whole / 8, 1e-9);
  view->reset_view();
  EXPECT_FALSE(view->decorations().zoomed);
  // The fit plot's log axes zoom in decades.
  show(fixture_path("results/sim1000.tsv"));
  PlotView* fit = window.plot(kFit);
  fit->grab();
  const PlotFrame fit_frame = fit->frame();
  fit->zoom_at(QPointF(fit_frame.left + fit_frame.width / 2, fit_frame.top + 1), 10.0);
  const Scale& x = fit->decorations().x_view;
  // On a log axis the zoom divides the number of decades, not the difference of the ends: 4
  // decades at factor 10 become 0.4.
  EXPECT_NEAR(std::log10(x.high / x.low), std::log10(fit_frame.x.high / fit_frame.x.low) / 10,
              1e-9);
}

TEST_F(ResultsWindowTest, OffersTheRunsFilesToOpenAndShowInTheirFolder) {
  show(fixture_path("results/sim1000.tsv"));
  const std::vector<std::string> expected = {fixture_path("results/sim1000.mod"),
                                             fixture_path("results/sim1000.sig"),
                                             fixture_path("results/sim1000.tsv")};
  EXPECT_EQ(window.sources().files, expected);
  // The number in a widget's name is the file's position in sources().files, so file_1, open_1 and
  // show_1 belong to the same path. The label is short; the tool tip holds the full path.
  EXPECT_EQ(child<QLabel>(&window, "file_1")->text(), "sim1000.sig");
  EXPECT_EQ(child<QLabel>(&window, "file_1")->toolTip().toStdString(), expected[1]);
  child<QPushButton>(&window, "open_1")->click();
  child<QPushButton>(&window, "show_2")->click();
  // The whole lists are compared, which also shows that opening a file does not show its folder,
  // nor the reverse.
  EXPECT_EQ(opener.opened, std::vector<std::string>{expected[1]});
  EXPECT_EQ(opener.shown, std::vector<std::string>{expected[2]});
}

TEST_F(ResultsWindowTest, ExportsTheGenesShownAsAResultsTable) {
  TempDir dir;
  show(fixture_path("results/small.tsv"));
  window.set_search_text("l");  // Dlx3#2 and low
  // One answer for two clicks: the first export gets this path, the second finds none left and
  // counts as cancelled.
  picker.save_answers = {dir.file("shown.tsv")};
  child<QPushButton>(&window, "export_table")->click();
  // The proposed name is built from the results file, so small.tsv leads to small-genes.tsv.
  EXPECT_EQ(
      picker.save_initial_names,
      std::vector<std::string>{base_name_of(fixture_path("results/small.tsv")) + "-genes.tsv"});
  ASSERT_EQ(picker.requests.size(), 1u);
  EXPECT_EQ(picker.requests[0].title, "Export the genes shown as a table");
  EXPECT_EQ(picker.requests[0].filter, kTableFilesFilter);
  EXPECT_TRUE(picker.requests[0].confirm_overwrite);
  std::FILE* stream = std::fopen(dir.file("shown.tsv").c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  GeneResults exported;
  // Read back with the program's own reader, where an empty string means success. An export must
  // be a table that the window could open again.
  EXPECT_EQ(read_results_table(stream, exported), "");
  std::fclose(stream);
  ASSERT_EQ(exported.genes.size(), 2u);
  EXPECT_EQ(exported.genes[0].name, "Dlx3#2");
  EXPECT_EQ(exported.genes[1].name, "low");
  EXPECT_EQ(exported.genes[1].line, 6);
  EXPECT_EQ(exported.genes[1].pairs, 2);
  // Exact equality: the p-value must not lose digits on its way through the text.
  EXPECT_EQ(exported.genes[1].p_value, 0.048);
  EXPECT_TRUE(read_file(dir.file("shown.tsv")).starts_with(kResultsTableHeader));
  EXPECT_TRUE(window.status_text().startsWith("2 genes written to"));
  // A cancelled picker writes nothing.
  child<QPushButton>(&window, "export_table")->click();
  EXPECT_EQ(picker.save_initial_names.size(), 2u);
}

TEST_F(ResultsWindowTest, SavesTheShownPlotAsPngAtTheChosenResolutionSvgAndPdf) {
  TempDir dir;
  show(fixture_path("results/sim1000.tsv"));
  // The visible tab decides which plot is saved and gives the "-qq" in the proposed name.
  child<QTabWidget>(&window, "plot_tabs")->setCurrentIndex(kQq);
  child<QSpinBox>(&window, "png_dpi")->setValue(72);
  picker.save_answers = {dir.file("qq.png"), dir.file("qq.svg"), dir.file("qq.pdf")};
  // Three clicks take the three answers in turn, and the extension of each path alone selects the
  // format.
  for (int k = 0; k < 3; ++k) child<QPushButton>(&window, "save_plot")->click();
  EXPECT_EQ(picker.save_initial_names[0],
            base_name_of(fixture_path("results/sim1000.tsv")) + "-qq.png");
  EXPECT_EQ(picker.requests[0].filter, kPlotFilesFilter);
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(dir.file("qq.png"))));
  // At 72 dots per inch, 504 by 360 pixels make a picture of 7 by 5 inches; another resolution
  // changes the pixels, not that size.
  EXPECT_EQ(image.size(), QSize(504, 360));
  EXPECT_TRUE(read_file(dir.file("qq.svg")).starts_with("<?xml"));
  EXPECT_TRUE(read_file(dir.file("qq.pdf")).starts_with("%PDF-"));
  EXPECT_TRUE(window.status_text().startsWith("Plot saved to"));
}

TEST_F(ResultsWindowTest, TheFitPlotSaysWhatItLacksAndLinksItsGenesWhenComplete) {
  show(fixture_path("results/small.tsv"));
  EXPECT_TRUE(window.plot(kFit)->message().contains("no model file (BASE.mod)"));
  // An answer is ready in case the picker is asked, but the recorded names must stay empty: with
  // no plot to draw, the click ends before the picker.
  picker.save_answers = {"/nonexistent/fit.png"};
  child<QTabWidget>(&window, "plot_tabs")->setCurrentIndex(kFit);
  child<QPushButton>(&window, "save_plot")->click();
  EXPECT_TRUE(picker.save_initial_names.empty());  // nothing to save, nobody asked
  show(fixture_path("results/sim1000.tsv"));
  const PlotFigure& fit = window.plot(kFit)->figure();
  EXPECT_TRUE(window.plot(kFit)->message().isEmpty());
  // Points that cannot be drawn are counted in left_out, so drawn and left out together must
  // account for both channels of each gene.
  EXPECT_EQ(fit.points.size() + fit.left_out, 2000u);  // X and Y of 1000 genes
  // A negative number stands for no gene, and such a point could not be linked to a table row.
  for (const PlotPoint& point : fit.points) EXPECT_GE(point.gene, 0);
}

TEST_F(ResultsWindowTest, ColourCutFollowsTheBoxAndTheTopCount) {
  show(fixture_path("results/sim1000.tsv"));
  // Reads the figure anew at each call, so it sees the colours after a change. Series 1 holds the
  // coloured points; the comparison adds 1 or 0.
  auto coloured = [this] {
    int count = 0;
    for (const PlotPoint& point : window.plot(kMa)->figure().points) count += point.series == 1;
    return count;
  };
  int at_adj_p = 0;
  // Counted from the results themselves, apart from the plot code. A gene at exactly 0.05 is
  // inside the cut.
  for (const GeneResult& gene : window.results().genes) at_adj_p += gene.adj_p_value <= 0.05;
  EXPECT_EQ(coloured(), at_adj_p);
  // The count applies once the cut by adjusted p-value is off, so the box is cleared first.
  child<QCheckBox>(&window, "cut_by_adj_p")->setChecked(false);
  child<QSpinBox>(&window, "top_count")->setValue(25);
  EXPECT_EQ(coloured(), 25);
}

TEST_F(ResultsWindowTest, AHundredThousandGenesOpenSortAndSearch) {
  TempDir dir;
  std::vector<ResultsRow> rows;
  for (int i = 0; i < 100000; ++i) {
    const double mu = 100.0 + i;
    // The lambda repeats with a period of 1000 genes and runs from 0.0 to 99.9 out of order, so
    // sorting has real work and many ties. The largest product, 99999 * 7919, still fits an int.
    rows.push_back({"G" + std::to_string(i), "gene" + std::to_string(i), i + 2, 4, mu, mu * 1.1,
                    (i * 7919) % 1000 / 10.0, 0.5, 0.9, 0.04, false});
  }
  std::FILE* stream = std::fopen(dir.file("big.tsv").c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  write_results_table(stream, rows);
  std::fclose(stream);
  show(dir.file("big.tsv"));
  EXPECT_EQ(table()->model()->rowCount(), 100000);
  window.set_search_text("gene99999");
  // The search matches parts of names, so the last gene is used: no other name contains
  // "gene99999".
  EXPECT_EQ(window.shown_genes(), std::vector<int>{99999});
  window.set_search_text("");
  sort_by("lambda", Qt::DescendingOrder);
  // A hundred genes share this top value, so the test checks the lambda of the first row and not
  // which gene it is.
  EXPECT_EQ(window.results().genes[window.shown_genes()[0]].lambda, 99.9);
  table()->scrollToBottom();
  EXPECT_EQ(window.plot(kMa)->figure().points.size(), 100000u);
}

TEST(MainDialogResults, ResultsButtonOpensThePickedFileInTheResultsWindow) {
  FakeFilePicker picker;
  MainDialog dialog("/nonexistent", &picker);
  dialog.show();
  auto* button = child<QPushButton>(&dialog, "results");
  ASSERT_NE(button, nullptr);
  // The ampersand only marks the keyboard shortcut in Qt and is not part of the visible text.
  EXPECT_EQ(QString(button->text()).remove('&'), "Results...");
  button->click();  // cancelled: nothing opens
  EXPECT_FALSE(dialog.results_window().isVisible());
  ASSERT_EQ(picker.requests.size(), 1u);
  EXPECT_EQ(picker.requests[0].title, "Choose a results table or DUK output file");
  EXPECT_EQ(picker.requests[0].filter, kResultsFilesFilter);
  picker.open_answers = {fixture_path("results/sim1000.sig")};
  button->click();
  EXPECT_TRUE(dialog.results_window().isVisible());
  EXPECT_EQ(dialog.results_window().sources().results_file, fixture_path("results/sim1000.sig"));
  EXPECT_EQ(dialog.results_window().results().genes.size(), 1000u);
}

TEST(MainDialogResults, OpensAfterARunThatRanDukAndNotAfterAFailure) {
  TempDir dir;
  FakeFilePicker picker;
  MainDialog dialog("/nonexistent", &picker);
  dialog.show();
  const RunFiles files = run_files(dir.path().string());
  write_gene_file(files.data);
  picker.open_answers = {files.data};
  child<QPushButton>(&dialog, "find_file")->click();
  child<QPushButton>(&dialog, "execute")->click();
  // The run goes on after the click on execute returns, so the results can be checked only once it
  // is no longer active.
  ASSERT_TRUE(wait_until([&] { return !dialog.run_active(); }));
  ASSERT_TRUE(dialog.results_window().isVisible());
  const ResultsWindow& window = dialog.results_window();
  // The table is found under the output file's base name with .tsv, and is preferred to the output
  // itself.
  EXPECT_EQ(window.sources().results_file, base_name_of(files.output) + ".tsv");
  EXPECT_EQ(window.results().genes.size(), 60u);
  // An empty message means the fit plot found both the model and the fit data of this run.
  EXPECT_TRUE(window.plot(kFit)->message().isEmpty());
  EXPECT_EQ(
      window.sources().files,
      (std::vector<std::string>{files.model, files.output, base_name_of(files.output) + ".tsv"}));
  // Hidden before the second run; otherwise the window would still be visible from the first one
  // and the last check could not tell.
  dialog.results_window().hide();

  // A run that fails shows nothing.
  picker.open_answers = {dir.file("missing.txt")};
  child<QPushButton>(&dialog, "find_file")->click();
  child<QPushButton>(&dialog, "execute")->click();
  ASSERT_TRUE(wait_until([&] { return !dialog.run_active(); }));
  EXPECT_FALSE(dialog.results_window().isVisible());
}
