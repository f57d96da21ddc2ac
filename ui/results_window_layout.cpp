/*
 * Creates the results window's widgets, arranges them, and lists the files of a run.
 * create_controls has to come first, since lay_out only places what it made: table and files on
 * the left of a splitter, plots and their controls on the right, the path above and the status
 * line below. show_files is separate because it runs again for each new set of sources and refills
 * the grid that create_controls left empty.
 */
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "plots/save_plot.h"
#include "ui/file_opener.h"
#include "ui/gene_filter_model.h"
#include "ui/gene_table_model.h"
#include "ui/plot_view.h"
#include "ui/results_text.h"
#include "ui/results_window.h"

namespace {

// The table's first columns sized from this many rows: enough to see the widths, and a hundred
// thousand genes open at once.
constexpr int kColumnSizingRows = 200;
// Both arrays are read with the index that a plot has in plots_, so a change of order here must be
// made in results_window.cpp too, which addresses plots by number.
constexpr const char* kPlotTabs[] = {"MA plot", "Volcano", "QQ plot", "Error-model fit"};
constexpr const char* kPlotNames[] = {"plot_ma", "plot_volcano", "plot_qq", "plot_fit"};

QPushButton* make_button(const char* text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // An auto-default button inside a dialog would answer the Enter key pressed in another field.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// Gives each control its object name, fixed settings and starting value. No slot is connected yet,
// so setting the values here redraws nothing.
void ResultsWindow::create_controls() {
  results_path_ = new QLabel(this);
  results_path_->setObjectName("results_path");
  results_path_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long path must not widen the window; the title and the tooltip hold it whole.
  results_path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  search_ = new QLineEdit(this);
  search_->setObjectName("search");
  search_->setPlaceholderText("Search ID or Name");
  search_->setClearButtonEnabled(true);
  gene_count_ = new QLabel(this);
  gene_count_->setObjectName("gene_count");
  export_table_ = make_button("Export table...", "export_table", this);

  genes_ = new GeneTableModel(this);
  // The data passes from genes_ through shown_, which filters and sorts, to the table. A row of
  // the view is therefore a row of shown_ and needs mapToSource before it can index the results.
  shown_ = new GeneFilterModel(this);
  shown_->set_genes(genes_);
  table_ = new QTableView(this);
  table_->setObjectName("gene_table");
  table_->setModel(shown_);
  // Qt sorts at once when this is turned on. No results have arrived by then; show_sources sets
  // the order that the user first sees.
  table_->setSortingEnabled(true);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One row at a time, to match the single selected_gene_ that the plots receive.
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  table_->setAlternatingRowColors(true);
  // Rows of one height: the view then places a hundred thousand of them without measuring.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setResizeContentsPrecision(kColumnSizingRows);
  // show_sources and showEvent switch this off while they measure the columns and on again
  // afterwards.
  table_->horizontalHeader()->setStretchLastSection(true);

  plot_tabs_ = new QTabWidget(this);
  plot_tabs_->setObjectName("plot_tabs");
  for (int k = 0; k < 4; ++k) {
    auto* view = new PlotView(kPlotNames[k], plot_tabs_);
    // The callback reads the results at the time of the call, so hover texts follow a new file
    // without being set again.
    view->set_describe([this](int gene) { return describe(gene); });
    // Stored and added as a tab in the same pass, so a tab's index is also the plot's index in
    // plots_; save_current_plot relies on it.
    plots_.push_back(view);
    plot_tabs_->addTab(view, kPlotTabs[k]);
  }

  cut_by_adj_p_ = new QCheckBox("Colour adj.P.Val <= 0.05", this);
  cut_by_adj_p_->setObjectName("cut_by_adj_p");
  cut_by_adj_p_->setChecked(true);
  top_count_ = new QSpinBox(this);
  top_count_->setObjectName("top_count");
  top_count_->setRange(0, 1000000);
  top_count_->setValue(kDefaultTopCount);
  // Prefix and suffix continue the checkbox's text: "Colour adj.P.Val <= 0.05 or top N by lambda".
  top_count_->setPrefix("or top ");
  top_count_->setSuffix(" by lambda");
  png_dpi_ = new QSpinBox(this);
  png_dpi_->setObjectName("png_dpi");
  png_dpi_->setRange(kLowestPngDpi, kHighestPngDpi);
  // Taken from a default PlotPage, so the window starts at the resolution that the plot code
  // itself uses by default.
  png_dpi_->setValue(PlotPage{}.png_dpi);
  png_dpi_->setSuffix(" dpi");
  png_dpi_->setToolTip("Resolution of a saved PNG");
  save_plot_ = make_button("Save plot...", "save_plot", this);

  files_box_ = new QGroupBox("Files of the run", this);
  files_box_->setObjectName("files_box");
  files_grid_ = new QGridLayout(files_box_);

  status_ = new QLabel(this);
  status_->setObjectName("results_status");
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

// Places each control once. Adding a widget to a column's layout also moves it from the window to
// that column's widget, which then owns it.
void ResultsWindow::lay_out() {
  auto* search_row = new QHBoxLayout;
  auto* search_label = new QLabel("&Search:", this);
  // The buddy makes the label's shortcut, Alt+S, move the focus to the search field.
  search_label->setBuddy(search_);
  search_row->addWidget(search_label);
  search_row->addWidget(search_, 1);
  search_row->addWidget(gene_count_);
  auto* export_row = new QHBoxLayout;
  export_row->addStretch(1);
  export_row->addWidget(export_table_);

  auto* left = new QWidget(this);
  auto* left_column = new QVBoxLayout(left);
  left_column->setContentsMargins(0, 0, 0, 0);
  left_column->addLayout(search_row);
  // The stretch of 1 gives the table the spare height; the search row, export button and files
  // keep their own.
  left_column->addWidget(table_, 1);
  left_column->addLayout(export_row);
  left_column->addWidget(files_box_);

  // Two short rows rather than one long one, so the plots fit a small screen at 200 %.
  auto* cut_row = new QHBoxLayout;
  cut_row->addWidget(cut_by_adj_p_);
  cut_row->addWidget(top_count_);
  cut_row->addStretch(1);
  auto* save_row = new QHBoxLayout;
  save_row->addStretch(1);
  save_row->addWidget(png_dpi_);
  save_row->addWidget(static_cast<QPushButton*>(save_plot_));

  auto* right = new QWidget(this);
  auto* right_column = new QVBoxLayout(right);
  right_column->setContentsMargins(0, 0, 0, 0);
  right_column->addWidget(plot_tabs_, 1);
  right_column->addLayout(cut_row);
  right_column->addLayout(save_row);

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName("results_splitter");
  splitter_->addWidget(left);
  splitter_->addWidget(right);
  // When the window is resized, the extra width goes to the plots and the table keeps the width
  // that fit_table_width gave it.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  // Neither side can be dragged down to nothing.
  splitter_->setChildrenCollapsible(false);

  auto* column = new QVBoxLayout(this);
  column->addWidget(results_path_);
  column->addWidget(splitter_, 1);
  column->addWidget(status_);
}

void ResultsWindow::show_files() {
  // takeAt removes an item from the layout but leaves its widget alive in the box, so both are
  // deleted. It returns null once the grid is empty, which ends the loop. Deleting the buttons
  // also drops their connections to the previous files.
  while (QLayoutItem* item = files_grid_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (sources_.files.empty()) {
    files_grid_->addWidget(new QLabel("No file of the run exists.", files_box_), 0, 0);
    return;
  }
  for (std::size_t k = 0; k < sources_.files.size(); ++k) {
    const std::string& path = sources_.files[k];
    const int row = static_cast<int>(k);
    // The name alone: the folder is the results' own, and the tooltip holds the whole path.
    auto* name = new QLabel(QFileInfo(qt_path(path)).fileName(), files_box_);
    // The number is the row, from 0: file_0, open_0 and show_0 belong to the first file.
    name->setObjectName(QString("file_%1").arg(row));
    name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name->setToolTip(qt_path(path));
    auto* open = make_button("Open", "", files_box_);
    open->setObjectName(QString("open_%1").arg(row));
    auto* show = make_button("Show in folder", "", files_box_);
    show->setObjectName(QString("show_%1").arg(row));
    // path refers into sources_, but the capture holds a copy, so the button keeps its own file
    // name when the next show_sources replaces the list.
    connect(open, &QPushButton::clicked, this, [this, path] {
      if (!opener_.open(path))
        set_status("No program of the desktop opened " + QString::fromStdString(path));
    });
    connect(show, &QPushButton::clicked, this, [this, path] {
      if (!opener_.show_in_folder(path))
        set_status("The desktop did not show the folder of " + QString::fromStdString(path));
    });
    files_grid_->addWidget(name, row, 0);
    files_grid_->addWidget(open, row, 1);
    files_grid_->addWidget(show, row, 2);
  }
  // The names take the spare width, which keeps the buttons together at the right.
  files_grid_->setColumnStretch(0, 1);
}
