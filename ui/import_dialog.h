#pragma once

#include <QDialog>
#include <atomic>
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

inline constexpr const char* kImportStoppingText = "Stopping the import...";
inline constexpr const char* kImportAbortedText = "Import aborted; no data file was written.";

// The Import dialog: a thin window over ImportLogic that runs run_import, the same import as
// "orlo-duk import", on a worker thread and shows its status and log. Its choices are read from
// and, after each import that starts, written to the remembered settings (import_memory.h).
//
// During an import Abort stands in Close's place. Abort, Escape and closing the window stop the
// import at its next slide (closing then closes the window once it has stopped); an aborted
// import writes no file and leaves an earlier one as it was.
//
// Threads: the worker reports through the StatusReporter operations; each hands its text to the
// window's thread (queued), so controls are touched there only.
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
  // The worker has returned and been joined; `succeeded` when the data file was written.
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
  void abort_import();
  void finish_import(bool written);

  ImportLogic logic_;
  FilePicker& picker_;
  std::thread worker_;
  std::string imported_file_;
  std::string log_;
  bool close_after_import_ = false;
  // From Import until the worker has been joined; read by the worker as it reports.
  std::atomic<bool> importing_{false};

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
  QPushButton* abort_ = nullptr;
};
