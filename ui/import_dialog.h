#pragma once

#include <QDialog>
#include <iterator>
#include <string>
#include <thread>

#include "run/status_reporter.h"
#include "ui/import_logic.h"

class FilePicker;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The Import dialog: a thin window over ImportLogic that runs run_import, the same import as
// "orlo-duk import", on a worker thread and shows its status and log. Its choices are read from
// and, after each import that starts, written to the remembered settings (import_memory.h).
//
// Threads: the worker reports through the StatusReporter operations; each hands its text to the
// window's thread (queued), so controls are touched there only. Close is refused while an import
// runs.
class ImportDialog : public QDialog, public StatusReporter {
  Q_OBJECT

 public:
  // picker must outlive the dialog.
  ImportDialog(FilePicker& picker, QWidget* parent);
  ~ImportDialog() override;

  // The data file of the last import that succeeded; empty when none did.
  const std::string& imported_file() const { return imported_file_; }
  bool import_running() const { return worker_.joinable(); }
  const ImportLogic& logic() const { return logic_; }

  // StatusReporter
  void append_verbose(const std::string& text) override;
  void step_progress() override;
  void reset_progress() override;
  void show_verbose() override {}

  void reject() override;

 signals:
  // The worker has returned and been joined; `succeeded` when no failure was reported.
  void import_finished(bool succeeded);

 protected:
  void show_status(const std::string& full_text) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void create_controls();
  void lay_out();
  void connect_controls();
  void show_settings();
  void start_import();
  void finish_import();

  ImportLogic logic_;
  FilePicker& picker_;
  std::thread worker_;
  std::string imported_file_;
  std::string log_;

  QPlainTextEdit* targets_box_ = nullptr;
  QPushButton* pick_targets_ = nullptr;
  QLabel* targets_problem_ = nullptr;
  QComboBox* x_sample_ = nullptr;
  QComboBox* y_sample_ = nullptr;
  QPlainTextEdit* gal_box_ = nullptr;
  QPushButton* pick_gal_ = nullptr;
  QPushButton* clear_gal_ = nullptr;
  QComboBox* background_ = nullptr;
  QComboBox* normalisation_ = nullptr;
  QComboBox* foreground_ = nullptr;
  QPushButton* show_columns_ = nullptr;
  QGroupBox* columns_group_ = nullptr;
  QLineEdit* column_edits_[std::size(kGenericColumns)] = {};
  QPlainTextEdit* output_box_ = nullptr;
  QPushButton* pick_output_ = nullptr;
  QLabel* status_ = nullptr;
  QPlainTextEdit* log_box_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* close_ = nullptr;
};
