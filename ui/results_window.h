#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "data/expression_data.h"
#include "model/fit_workspace.h"
#include "plots/gene_cut.h"
#include "results/gene_results.h"
#include "ui/results_sources.h"

class FileOpener;
class FilePicker;
class GeneFilterModel;
class GeneTableModel;
class PlotView;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;

inline constexpr const char* kResultsWindowTitle = "Results";

// The results of a run: the gene table (sortable, searchable, top genes first), the four plots
// (MA, volcano, QQ, error-model fit) with hover, click-to-select, zoom and pan, the files the
// run wrote with Open and Show in folder, export of the table as TSV and the plots as PNG, SVG
// or PDF. A search marks its genes in every plot; a gene picked in a plot or the table is
// picked in all of them.
class ResultsWindow : public QWidget {
  Q_OBJECT

 public:
  // picker and opener: owned by the caller, who keeps them alive as long as the window.
  ResultsWindow(FilePicker& picker, FileOpener& opener, QWidget* parent = nullptr);
  ~ResultsWindow() override;

  // Reads and shows the results; false (with the reason in the window's status line) when the
  // results cannot be read. The fit plot says what it lacks when its data or model is missing.
  bool show_sources(const ResultsSources& sources);

  const GeneResults& results() const { return *results_; }
  const ResultsSources& sources() const { return sources_; }
  QString status_text() const;

  void set_search_text(const QString& text);
  // Selects the gene in the table (clearing a search that hides it) and in every plot.
  void select_gene(int gene);
  int selected_gene() const { return selected_gene_; }
  // The genes in the table's order as shown (sorted, searched).
  std::vector<int> shown_genes() const;

  void export_table();
  void save_current_plot();
  PlotView* plot(int index) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void create_controls();
  void lay_out();
  void connect_controls();
  void show_files();
  void build_plots();
  void build_fit();
  void rebuild_cut_plots();
  void update_marks();
  void update_gene_count();
  void fit_table_width();
  void fit_to_screen();
  void table_selection_changed();
  QString describe(int gene) const;
  std::string default_name(const std::string& suffix) const;
  void set_status(const QString& text);

  FilePicker& picker_;
  FileOpener& opener_;
  ResultsSources sources_;
  std::shared_ptr<GeneResults> results_;
  int selected_gene_ = -1;
  // Set when results arrive before the window is shown: the splitter has its width only then.
  bool table_width_pending_ = false;

  GeneTableModel* genes_ = nullptr;
  GeneFilterModel* shown_ = nullptr;
  QLabel* results_path_ = nullptr;
  QLineEdit* search_ = nullptr;
  QLabel* gene_count_ = nullptr;
  QTableView* table_ = nullptr;
  QTabWidget* plot_tabs_ = nullptr;
  QSplitter* splitter_ = nullptr;
  std::vector<PlotView*> plots_;
  QCheckBox* cut_by_adj_p_ = nullptr;
  QSpinBox* top_count_ = nullptr;
  QSpinBox* png_dpi_ = nullptr;
  QWidget* save_plot_ = nullptr;
  QWidget* export_table_ = nullptr;
  QWidget* files_box_ = nullptr;
  QGridLayout* files_grid_ = nullptr;
  QLabel* status_ = nullptr;
};
