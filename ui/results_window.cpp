/*
 * Fills the results window and keeps its table, plots and status line in step. show_sources reads
 * a results file into a fresh GeneResults, gives it to the table model and rebuilds the plots;
 * from then on a gene is known by its index in results_->genes, whatever order the table shows.
 * Search text, selection and colour cut each pass through one method that hands the new state to
 * the views. The constructor has to create the controls before it lays them out and connects them,
 * because both later steps use the widgets.
 */
#include "ui/results_window.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <cstdio>
#include <memory>

#include "plots/fit_figure.h"
#include "plots/results_figures.h"
#include "plots/save_plot.h"
#include "results/read_fit_inputs.h"
#include "results/read_gene_results.h"
#include "run/file_naming.h"
#include "statistics/results_table.h"
#include "ui/file_opener.h"
#include "ui/file_picker.h"
#include "ui/gene_filter_model.h"
#include "ui/gene_table_model.h"
#include "ui/plot_view.h"
#include "ui/results_requests.h"

namespace {

// The fit's place in plots_. The suffixes below follow the same order, since save_current_plot
// uses the tab's index for both.
constexpr int kFitPlot = 3;
constexpr const char* kPlotFileSuffixes[] = {"-ma.png", "-volcano.png", "-qq.png", "-fit.png"};

// The fields are filled by position, so this list must follow the order in which ResultsRow
// declares them.
ResultsRow table_row_of(const GeneResult& gene) {
  // A pair count the source did not give is written as 0.
  return {gene.id,          gene.name,     gene.line,    std::max(gene.pairs, 0),
          gene.mu_x,        gene.mu_y,     gene.lambda,  gene.p_value,
          gene.adj_p_value, gene.mu_ratio, gene.tempered};
}

}  // namespace

ResultsWindow::ResultsWindow(FilePicker& picker, FileOpener& opener, QWidget* parent)
    : QWidget(parent, Qt::Window),
      picker_(picker),
      opener_(opener),
      results_(std::make_shared<GeneResults>()) {
  setObjectName("results_window");
  setWindowTitle(kResultsWindowTitle);
  // Closing only hides the window, so the object and its results remain and it can be shown again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  create_controls();
  lay_out();
  connect_controls();
  fit_to_screen();
}

void ResultsWindow::fit_to_screen() {
  // Large enough for the table beside a plot, never larger than the screen it opens on.
  constexpr int kWidth = 1200, kHeight = 760;
  constexpr double kScreenShare = 0.92;
  QSize size(kWidth, kHeight);
  if (const QScreen* screen = this->screen()) {
    const QRect room = screen->availableGeometry();
    // Each side is bounded on its own: with 1280 x 720 available, 1200 x 760 becomes 1177 x 662.
    size = size.boundedTo(QSize(static_cast<int>(room.width() * kScreenShare),
                                static_cast<int>(room.height() * kScreenShare)));
  }
  // Applied last, so the layout's minimum size wins over the share of the screen.
  resize(size.expandedTo(minimumSizeHint()));
}

ResultsWindow::~ResultsWindow() = default;

void ResultsWindow::connect_controls() {
  auto* find = new QShortcut(QKeySequence::Find, this);
  connect(find, &QShortcut::activated, this, [this] {
    search_->setFocus();
    search_->selectAll();
  });
  connect(search_, &QLineEdit::textChanged, this, &ResultsWindow::set_search_text);
  // The selection model came with the setModel call in create_controls. Another setModel would
  // install a new one, and this connection would stay with the old.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &ResultsWindow::table_selection_changed);
  for (PlotView* view : plots_)
    connect(view, &PlotView::gene_clicked, this, &ResultsWindow::select_gene);
  connect(cut_by_adj_p_, &QCheckBox::toggled, this, &ResultsWindow::rebuild_cut_plots);
  connect(top_count_, &QSpinBox::valueChanged, this, &ResultsWindow::rebuild_cut_plots);
  // The header holds the two buttons as QWidget; the casts hold because create_controls makes both
  // with make_button.
  connect(static_cast<QPushButton*>(save_plot_), &QPushButton::clicked, this,
          &ResultsWindow::save_current_plot);
  connect(static_cast<QPushButton*>(export_table_), &QPushButton::clicked, this,
          &ResultsWindow::export_table);
}

bool ResultsWindow::show_sources(const ResultsSources& sources) {
  sources_ = sources;
  setWindowTitle(
      QString("%1 - %2").arg(kResultsWindowTitle, QString::fromStdString(sources.results_file)));
  results_path_->setText("Results: " + QString::fromStdString(sources.results_file));
  results_path_->setToolTip(QString::fromStdString(sources.results_file));
  show_files();
  auto results = std::make_shared<GeneResults>();
  const std::string problem = read_gene_results(sources.results_file, *results);
  // A read that failed part way may have filled some genes; an empty set takes its place, so that
  // the table and the plots do not show half a file.
  if (!problem.empty()) results = std::make_shared<GeneResults>();
  results_ = results;
  // The old index would point into the new results at some other gene.
  selected_gene_ = -1;
  genes_->set_results(results_);
  cut_by_adj_p_->setEnabled(results_->has_adj_p_value);
  build_plots();
  shown_->sort_top_first();
  {
    // The header shows that order; it sorted already, so the view is not asked to sort again.
    const QSignalBlocker quiet(table_->horizontalHeader());
    table_->horizontalHeader()->setSortIndicator(shown_->sortColumn(), shown_->sortOrder());
  }
  // Measured unstretched: the last column would otherwise keep the space it had before.
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->resizeColumnsToContents();
  // A hidden window has no final splitter width yet, so the division is left to showEvent.
  if (isVisible())
    fit_table_width();
  else
    table_width_pending_ = true;
  table_->horizontalHeader()->setStretchLastSection(true);
  update_gene_count();
  set_status(problem.empty() ? QString() : QString::fromStdString(problem));
  return problem.empty();
}

void ResultsWindow::build_plots() {
  rebuild_cut_plots();
  plots_[2]->set_figure(qq_figure(*results_));
  build_fit();
  // Search text stays from one set of results to the next, so its matches are looked up again
  // among the new genes.
  update_marks();
}

// Redraws the MA and volcano plots, the two that depend on the cut. It runs for new results and
// whenever the checkbox or the count changes.
void ResultsWindow::rebuild_cut_plots() {
  GeneCut cut;
  cut.use_adj_p_value = cut_by_adj_p_->isChecked();
  // The count matters only when the cut is by lambda.
  top_count_->setEnabled(!(cut.use_adj_p_value && results_->has_adj_p_value));
  cut.top_count = top_count_->value();
  // The view of a plot survives a new cut; its zoom is the user's.
  for (int k = 0; k < 2; ++k) {
    // Copied before the figure is replaced and put back after, so the marks and the selected gene
    // do not depend on what set_figure does with them.
    const PlotDecorations kept = plots_[k]->decorations();
    plots_[k]->set_figure(k == 0 ? ma_figure(*results_, cut) : volcano_figure(*results_, cut));
    plots_[k]->set_marked_genes(kept.marked_genes);
    plots_[k]->set_selected_gene(kept.selected_gene, kept.selected_label);
  }
}

// Ends with either a figure or an empty figure and a message; save_current_plot reads that message
// and then refuses to save.
void ResultsWindow::build_fit() {
  PlotView* view = plots_[kFitPlot];
  if (sources_.fit_data_file.empty() || sources_.model_file.empty()) {
    view->set_figure({});
    // When both files are missing, the text names the model only.
    view->set_message(
        "The error-model fit needs the data and the model of the run: no " +
        QString(sources_.model_file.empty() ? "model file (BASE.mod)" : "DUK output (BASE.sig)") +
        " was found beside " + QString::fromStdString(sources_.results_file) + ".");
    return;
  }
  ExpressionData data;
  ErrorModel model{};
  const std::string problem =
      read_fit_inputs(sources_.fit_data_file, sources_.model_file, data, model);
  if (!problem.empty()) {
    view->set_figure({});
    view->set_message(QString::fromStdString(problem));
    return;
  }
  // Only the numbers of genes are compared. With 12000 genes in the data and 11950 in the results,
  // each point gets -1, which select_gene ignores and describe answers with empty text.
  PlotFigure figure = fit_figure(data, model);
  // The fit's genes are the results' genes when both came from one run; otherwise a point
  // names no row of the table.
  if (data.gene_count != static_cast<int>(results_->genes.size()))
    for (PlotPoint& point : figure.points) point.gene = -1;
  view->set_figure(std::move(figure));
}

// Serves both typing and calls from code. A call with new text changes the field first, whose
// signal runs this method once nested; the outer call then repeats the same steps with the same
// result.
void ResultsWindow::set_search_text(const QString& text) {
  if (search_->text() != text) search_->setText(text);  // comes back here through the signal
  shown_->set_search_text(text);
  update_marks();
  update_gene_count();
}

void ResultsWindow::update_marks() {
  const QString text = shown_->search_text();
  // An empty search marks no gene, though the table then shows all of them. The matches are
  // indices into the results, so sorting the table does not disturb them.
  const std::vector<int> marked =
      text.isEmpty() ? std::vector<int>{} : matching_genes(*results_, text);
  for (PlotView* view : plots_) view->set_marked_genes(marked);
}

void ResultsWindow::update_gene_count() {
  const int total = static_cast<int>(results_->genes.size());
  gene_count_->setText(shown_->search_text().isEmpty()
                           ? QString("%1 genes").arg(total)
                           : QString("%1 of %2 genes").arg(shown_->rowCount()).arg(total));
}

void ResultsWindow::select_gene(int gene) {
  if (gene < 0 || gene >= static_cast<int>(results_->genes.size())) return;
  QModelIndex row = shown_->mapFromSource(genes_->index(gene, 0));
  // The row is invalid when the search hides the gene. Clearing the search brings it back, and the
  // index has to be mapped again because the first one leads nowhere.
  if (!row.isValid()) {
    set_search_text(QString());
    row = shown_->mapFromSource(genes_->index(gene, 0));
  }
  table_->setCurrentIndex(row);
  table_->scrollTo(row, QAbstractItemView::PositionAtCenter);
  // currentRowChanged fires only when the row changes; this call also covers a gene whose row was
  // current already.
  table_selection_changed();
}

void ResultsWindow::table_selection_changed() {
  const QModelIndex current = table_->currentIndex();
  // The table's row counts in sorted and filtered order, so it is mapped back before it can index
  // the results. With no current row, -1 and an empty label go to the plots.
  selected_gene_ = current.isValid() ? shown_->mapToSource(current).row() : -1;
  const std::string label =
      selected_gene_ >= 0 ? results_->genes[selected_gene_].name : std::string();
  for (PlotView* view : plots_) view->set_selected_gene(selected_gene_, label);
}

std::vector<int> ResultsWindow::shown_genes() const {
  std::vector<int> genes;
  for (int row = 0; row < shown_->rowCount(); ++row)
    genes.push_back(shown_->mapToSource(shown_->index(row, 0)).row());
  return genes;
}

// The text the plots ask for through the callback set in create_controls. The p-values are added
// only when the results have them.
QString ResultsWindow::describe(int gene) const {
  if (gene < 0 || gene >= static_cast<int>(results_->genes.size())) return {};
  const GeneResult& g = results_->genes[gene];
  using C = GeneTableModel::Column;
  QString text = QString("%1  %2  (line %3)\nmu_X %4   mu_Y %5\nlogFC %6   AveExpr %7\nlambda %8")
                     .arg(gene_value_text(C::id, g), gene_value_text(C::name, g))
                     .arg(g.line)
                     .arg(gene_value_text(C::mu_x, g), gene_value_text(C::mu_y, g),
                          gene_value_text(C::log_fc, g), gene_value_text(C::ave_expr, g),
                          gene_value_text(C::lambda, g));
  if (results_->has_p_value) text += "   P.Value " + gene_value_text(C::p_value, g);
  if (results_->has_adj_p_value) text += "   adj.P.Val " + gene_value_text(C::adj_p_value, g);
  return text;
}

std::string ResultsWindow::default_name(const std::string& suffix) const {
  return base_name_of(sources_.results_file) + suffix;
}

// Writes the genes the table shows, in its order, so a search or a sort shapes the exported file.
void ResultsWindow::export_table() {
  const std::string path = picker_.choose_save(table_export_request(default_name("-genes.tsv")));
  if (path.empty()) return;
  std::vector<ResultsRow> rows;
  for (const int gene : shown_genes()) rows.push_back(table_row_of(results_->genes[gene]));
  // Written whole beside the target, then moved into place: a failed export keeps the old file.
  const std::string temporary = path + ".part";
  // Binary mode keeps the line ends as write_results_table writes them on every platform.
  std::FILE* stream = std::fopen(temporary.c_str(), "wb");
  bool written = stream != nullptr;
  if (written) {
    write_results_table(stream, rows);
    // Output is buffered, so a full disk may show only at the flush or the close; both are
    // checked.
    written = std::fflush(stream) == 0 && !std::ferror(stream);
    // fclose stands first in the condition, so the stream is closed even when the flush failed.
    written = std::fclose(stream) == 0 && written;
  }
  // The rename is tried only after a clean close. If either step fails, the partial file is
  // removed.
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    set_status("The table could not be written to " + QString::fromStdString(path));
    return;
  }
  set_status(QString("%1 genes written to %2").arg(rows.size()).arg(QString::fromStdString(path)));
}

void ResultsWindow::save_current_plot() {
  const int index = plot_tabs_->currentIndex();
  const PlotView* view = plots_[index];
  if (!view->message().isEmpty()) {
    set_status(view->message());
    return;
  }
  const std::string path =
      picker_.choose_save(plot_save_request(default_name(kPlotFileSuffixes[index])));
  if (path.empty()) return;
  PlotPage page;
  page.png_dpi = png_dpi_->value();
  // Saved as shown: the same part of the plot, the same marks.
  const std::string problem = save_plot(view->figure(), path, page, &view->decorations());
  set_status(problem.empty() ? "Plot saved to " + QString::fromStdString(path)
                             : QString::fromStdString(problem));
}

void ResultsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show after results arrived in a hidden window sets the widths; later shows
  // leave the splitter where the user put it.
  if (!table_width_pending_) return;
  table_width_pending_ = false;
  // The widths measured unstretched, as show_sources measured them.
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->resizeColumnsToContents();
  fit_table_width();
  table_->horizontalHeader()->setStretchLastSection(true);
}

void ResultsWindow::fit_table_width() {
  // The table gets the width of its columns, so the p-values show whole where the window is
  // wide; the plots keep the rest, never less than half the window or a comfortable width.
  constexpr int kComfortablePlotWidth = 440;
  // Two frames, the scroll bar and a little slack, or a pixel of rounding asks for a scroll bar.
  constexpr int kSlack = 4;
  int columns_width =
      table_->verticalScrollBar()->sizeHint().width() + 4 * table_->frameWidth() + kSlack;
  for (int k = 0; k < genes_->columnCount(); ++k) columns_width += table_->columnWidth(k);
  // Before its first layout the splitter may have no width; the window's own stands in for it.
  const int total = splitter_->width() > 0 ? splitter_->width() : width();
  // At a total of 1200 the table may take up to 760: columns of 700 get 700 and leave the plots
  // 500, columns of 900 are cut to 760. At 800 the limit is half, 400, since 800 - 440 is less.
  const int left = qMin(columns_width, qMax(total / 2, total - kComfortablePlotWidth));
  splitter_->setSizes({left, total - left});
}

// The index is not checked: it must be 0 to 3, in the order of the tabs.
PlotView* ResultsWindow::plot(int index) const { return plots_[index]; }

QString ResultsWindow::status_text() const { return status_->text(); }

void ResultsWindow::set_status(const QString& text) { status_->setText(text); }
