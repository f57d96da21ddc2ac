#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "estimator/engine_defaults.h"
#include "estimator/estimator_memory.h"
#include "run/run_sequence.h"
#include "run/run_settings.h"
#include "run/status_reporter.h"
#include "ui/main_window_logic.h"
#include "ui/run_progress.h"
#include "ui/window_settings.h"

class FileOpener;
class FilePicker;
class ResultsWindow;
class HelpWindow;
class QAction;
class QCheckBox;
class QLabel;
class QLayout;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class UserMessages;

inline constexpr const char* kMainWindowTitle = "ORLO and DUK";
inline constexpr const char* kAboutMenuText = "&About orlo_duk...";
// One step per ORLO master iteration when a run gives no finer progress.
inline constexpr int kProgressMaximum = kMaxMasterIterations;
// Shown as "Results...", pressed with Alt+T.
inline constexpr const char* kResultsButtonText = "Resul&ts...";

// The program's window: the three file names, the engine boxes, Options, About, Documentation,
// Execute and Abort. It is the StatusReporter of every run (status box, verbose box, progress
// bar, stop flag) and the RunWindow that the run sequence switches between running and idle.
//
// Threads: a run's worker calls the reporter and RunWindow operations; each is carried out on the
// window's thread while the worker waits, so every control is touched on the window's thread
// only. DUK's per-gene progress is the exception: it is handed over without waiting, the latest
// report replacing an earlier one not yet shown. The worker's last call, run_ended, queues the
// join; the window's thread keeps handling events during the run.
class MainDialog : public QDialog, public StatusReporter, public RunWindow {
  Q_OBJECT

 public:
  // documentation_address: what the Documentation button opens. picker: the file pickers to
  // use, owned by the caller; nullptr for the system's pickers.
  explicit MainDialog(std::string documentation_address, FilePicker* picker = nullptr);
  ~MainDialog() override;

  // The questions and notices to use, owned by the caller; nullptr for the system's boxes.
  void set_user_messages(UserMessages* messages);
  // How Documentation asks the system to open an address; false when it could not. The default
  // opens it in the user's browser.
  void set_url_opener(std::function<bool(const QUrl&)> opener);

  // StatusReporter
  void append_verbose(const std::string& text) override;
  void step_progress() override;
  void reset_progress() override;
  void show_verbose() override;
  void report_progress(const ProgressReport& report) override;

  // RunWindow
  void enter_running_state() override;
  void enter_idle_state() override;
  void run_ended() override;

  // From Execute until the worker has made its last change to the window.
  bool run_active() const { return run_active_; }
  // The texts as the window keeps them, line ends included; the boxes show them with plain line
  // breaks. Window thread only.
  const std::string& status_text() const { return status_text_; }
  const std::string& verbose_log() const { return verbose_log_; }
  RunSettings& settings() { return settings_; }
  // Makes `path` the data file, as "Find File..." does with a picked one; also for a dropped
  // file and a recent one.
  void choose_data_file(const std::string& path);

  // The results window, made on first use; Results... and the end of a run that ran DUK show it.
  ResultsWindow& results_window();
  // What the results window's Open and Show in folder use (the desktop's by default).
  void set_file_opener(std::unique_ptr<FileOpener> opener);

  // Escape ends here: it aborts a run, and when idle asks before quitting once the log holds a
  // run.
  void reject() override;

 protected:
  void show_status(const std::string& full_text) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void create_controls();
  void lay_out();
  QLayout* lay_out_top();
  void lay_out_steps();
  QLayout* lay_out_commands();
  void set_tab_order();
  void connect_controls();
  void connect_name_boxes();
  void add_about_menu_entry();
  void add_results_entry();
  void open_results();
  void show_run_results();
  void add_shortcuts();

  void find_file();
  void save_model_as();
  void save_output_as();
  void save_log();
  void execute();
  void open_options();
  void open_import();
  void open_about_box();
  void open_documentation();
  void exit_program();
  void update_execute();
  void show_names();
  void name_box_edited(QPlainTextEdit* box);
  void refresh_recent_menu();
  void finish_run();
  void show_progress(const ProgressReport& report);
  void show_pending_progress();
  void refresh_progress_text();
  void apply(const std::vector<ControlStep>& steps);
  QWidget* control(RunControl which) const;

  // Runs `work` on the window's thread: directly when called there, else handed over and waited
  // for.
  template <class Work>
  void on_window_thread(Work&& work);

  std::string documentation_address_;
  std::unique_ptr<FilePicker> own_picker_;
  FilePicker* picker_;
  std::unique_ptr<UserMessages> own_messages_;
  UserMessages* messages_;
  std::function<bool(const QUrl&)> url_opener_;
  WindowSettings window_settings_;

  RunSettings settings_;
  EstimatorMemory memory_;
  std::thread worker_;
  bool run_active_ = false;
  bool close_after_run_ = false;
  bool fitted_to_screen_ = false;
  bool showing_names_ = false;
  std::string status_text_;
  std::string verbose_log_;

  std::optional<RunProgress> run_progress_;
  QElapsedTimer run_clock_;
  QTimer* progress_clock_ = nullptr;
  std::mutex pending_mutex_;
  std::optional<ProgressReport> pending_progress_;

  QPushButton* execute_ = nullptr;
  QPushButton* find_file_ = nullptr;
  QToolButton* recent_files_ = nullptr;
  QMenu* recent_menu_ = nullptr;
  QPlainTextEdit* data_file_box_ = nullptr;
  QPlainTextEdit* model_file_box_ = nullptr;
  QWidget* step3_ = nullptr;
  QPlainTextEdit* output_file_box_ = nullptr;
  QPlainTextEdit* status_box_ = nullptr;
  QPushButton* save_model_ = nullptr;
  QPushButton* save_output_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* options_ = nullptr;
  QPushButton* documentation_ = nullptr;
  QPushButton* about_ = nullptr;
  QPushButton* exit_ = nullptr;
  QPushButton* abort_ = nullptr;
  QPushButton* save_log_ = nullptr;
  QCheckBox* run_orlo_ = nullptr;
  QCheckBox* run_duk_ = nullptr;
  QPlainTextEdit* verbose_box_ = nullptr;
  QAction* about_action_ = nullptr;
  QPushButton* results_ = nullptr;
  std::unique_ptr<FileOpener> file_opener_;
  std::unique_ptr<ResultsWindow> results_window_;
  HelpWindow* help_window_ = nullptr;
  // The labels of Step #1, #2 and #3: "Step #n-", the caption and "File Name:".
  struct StepLabels {
    QLabel* step;
    QLabel* caption;
    QLabel* file_name;
  };
  StepLabels step_labels_[3] = {};
};
