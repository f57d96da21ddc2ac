#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "estimator/estimator_memory.h"
#include "run/run_sequence.h"
#include "run/run_settings.h"
#include "run/status_reporter.h"
#include "ui/main_window_logic.h"

class FilePicker;
class QAction;
class QCheckBox;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

inline constexpr const char* kMainWindowTitle = "ORLO and DUK";
inline constexpr const char* kAboutMenuText = "&About orlo_duk...";
inline constexpr int kProgressMaximum = 250;

// The program's window: the three file names, the engine boxes, Options, About, Documentation,
// Execute and Abort. It is the StatusReporter of every run (status box, verbose box, progress
// bar, stop flag) and the RunWindow that the run sequence switches between running and idle.
//
// Threads: a run's worker calls the reporter and RunWindow operations; each is carried out on the
// window's thread while the worker waits, so every control is touched on the window's thread
// only. The window's thread keeps handling events during the run.
class MainDialog : public QDialog, public StatusReporter, public RunWindow {
  Q_OBJECT

 public:
  // documentation_address: what the Documentation button opens. picker: the file pickers to
  // use, owned by the caller; nullptr for the system's pickers.
  explicit MainDialog(std::string documentation_address, FilePicker* picker = nullptr);
  ~MainDialog() override;

  // StatusReporter
  void append_verbose(const std::string& text) override;
  void step_progress() override;
  void reset_progress() override;
  void show_verbose() override;

  // RunWindow
  void enter_running_state() override;
  void enter_idle_state() override;

  // From Execute until the worker has made its last change to the window.
  bool run_active() const { return run_phase_ != RunPhase::kIdle; }
  // The texts as the engines wrote them, line ends included; the boxes show them with plain
  // line breaks. Window thread only.
  const std::string& status_text() const { return status_text_; }
  const std::string& verbose_log() const { return verbose_log_; }
  RunSettings& settings() { return settings_; }

  // Exit, Escape and the close box end here; all are refused while a run is active.
  void reject() override;

 protected:
  void show_status(const std::string& full_text) override;
  void closeEvent(QCloseEvent* event) override;
#ifdef Q_OS_WIN
  bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;
#endif

 private:
  enum class RunPhase { kIdle, kRunning, kEnding };

  void create_controls();
  void lay_out();
  QLayout* lay_out_top();
  void lay_out_steps();
  void set_tab_order();
  void connect_controls();
  void add_about_menu_entry();

  void find_file();
  void save_model_as();
  void save_output_as();
  void execute();
  void open_options();
  void open_import();
  void open_about_box();
  void open_documentation();
  void update_execute();
  void show_names();
  void finish_run();
  void apply(const std::vector<ControlStep>& steps);
  QWidget* control(RunControl which) const;

  // Runs `work` on the window's thread: directly when called there, else handed over and waited
  // for.
  template <class Work>
  void on_window_thread(Work&& work);

  std::string documentation_address_;
  std::unique_ptr<FilePicker> own_picker_;
  FilePicker* picker_;

  RunSettings settings_;
  EstimatorMemory memory_;
  std::thread worker_;
  RunPhase run_phase_ = RunPhase::kIdle;
  std::string status_text_;
  std::string verbose_log_;

  QPushButton* execute_ = nullptr;
  QPushButton* find_file_ = nullptr;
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
  QCheckBox* run_orlo_ = nullptr;
  QCheckBox* run_duk_ = nullptr;
  QPlainTextEdit* verbose_box_ = nullptr;
  QAction* about_action_ = nullptr;
  // The labels of Step #1, #2 and #3: "Step #n-", the caption and "File Name:".
  struct StepLabels {
    QLabel* step;
    QLabel* caption;
    QLabel* file_name;
  };
  StepLabels step_labels_[3] = {};
};
