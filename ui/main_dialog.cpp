#include "ui/main_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QUrl>
#include <utility>

#include "ui/about_box.h"
#include "ui/import_dialog.h"
#include "ui/text_boxes.h"
#include "ui/options_dialog.h"
#include "ui/pictures.h"
#include "ui/qt_file_picker.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// The system-menu command of the About entry. The low four bits of system commands belong to
// the system, so the entry is recognised by the command with those bits cleared.
constexpr unsigned kAboutCommand = 16;

QString to_qt(const std::string& text) { return QString::fromStdString(text); }

// The engines end their lines with "\r\n" (sometimes a lone "\r" or "\n"); the boxes show each
// as one line break.
QString display_text(const std::string& text) {
  QString shown = to_qt(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

}  // namespace

template <class Work>
void MainDialog::on_window_thread(Work&& work) {
  if (QThread::currentThread() == thread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(
      this, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

MainDialog::MainDialog(std::string documentation_address, FilePicker* picker)
    : QDialog(nullptr),
      documentation_address_(std::move(documentation_address)),
      own_picker_(picker == nullptr ? std::make_unique<QtFilePicker>() : nullptr),
      picker_(picker == nullptr ? own_picker_.get() : picker) {
  setObjectName("main_dialog");
  setWindowTitle(kMainWindowTitle);
  // A fixed dialog with a title, a window menu and a minimise box; no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(application_icon());

  create_controls();
  lay_out();
  set_tab_order();
  connect_controls();

  add_about_menu_entry();
  progress_->setRange(0, kProgressMaximum);
  progress_->setValue(0);
  clear_stop();
  run_duk_->setChecked(true);
  run_orlo_->setChecked(true);
}

MainDialog::~MainDialog() {
  if (!worker_.joinable()) return;
  // Only reached when the program is ended by other means than this window during a run: stop
  // the engines and serve the worker's hand-overs until it has finished with the window.
  request_stop();
  while (run_phase_ != RunPhase::kIdle) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
}

void MainDialog::connect_controls() {
  connect(find_file_, &QPushButton::clicked, this, &MainDialog::find_file);
  connect(execute_, &QPushButton::clicked, this, &MainDialog::execute);
  connect(save_model_, &QPushButton::clicked, this, &MainDialog::save_model_as);
  connect(save_output_, &QPushButton::clicked, this, &MainDialog::save_output_as);
  connect(options_, &QPushButton::clicked, this, &MainDialog::open_options);
  connect(import_, &QPushButton::clicked, this, &MainDialog::open_import);
  connect(model_file_box_, &QPlainTextEdit::textChanged, this, &MainDialog::update_execute);
  connect(output_file_box_, &QPlainTextEdit::textChanged, this, &MainDialog::update_execute);
  connect(about_, &QPushButton::clicked, this, &MainDialog::open_about_box);
  connect(documentation_, &QPushButton::clicked, this, &MainDialog::open_documentation);
  connect(abort_, &QPushButton::clicked, this, [this] { request_stop(); });
  connect(run_duk_, &QCheckBox::clicked, this, [this](bool checked) {
    settings_.run_duk = checked;
    step3_->setVisible(settings_.run_duk);
  });
  connect(run_orlo_, &QCheckBox::clicked, this,
          [this](bool checked) { settings_.run_orlo = checked; });
  connect(exit_, &QPushButton::clicked, this, &MainDialog::reject);
}

void MainDialog::add_about_menu_entry() {
  // Where the window has a system menu (Windows) the entry goes there, under a separator.
  // Window managers elsewhere keep their window menu to themselves, so the entry is offered in
  // the window's context menu as well, and the About button serves everywhere.
  about_action_ = new QAction(QString::fromUtf8(kAboutMenuText), this);
  about_action_->setObjectName("about_menu_entry");
  connect(about_action_, &QAction::triggered, this, &MainDialog::open_about_box);
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  addAction(separator);
  addAction(about_action_);
  setContextMenuPolicy(Qt::ActionsContextMenu);
#ifdef Q_OS_WIN
  HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE);
  if (menu != nullptr) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kAboutCommand,
                reinterpret_cast<LPCWSTR>(about_action_->text().utf16()));
  }
#endif
}

#ifdef Q_OS_WIN
bool MainDialog::nativeEvent(const QByteArray& event_type, void* message, qintptr* result) {
  const MSG* msg = static_cast<const MSG*>(message);
  if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == kAboutCommand) {
    open_about_box();
    *result = 0;
    return true;
  }
  return QDialog::nativeEvent(event_type, message, result);
}
#endif

void MainDialog::show_names() {
  data_file_box_->setPlainText(path_to_qt(settings_.data_file));
  model_file_box_->setPlainText(path_to_qt(settings_.model_file));
  output_file_box_->setPlainText(path_to_qt(settings_.output_file));
}

void MainDialog::update_execute() { execute_->setEnabled(update_execute_enabled(settings_)); }

void MainDialog::find_file() {
  pick_data_file(settings_, picker_->open_file());
  show_names();
  update_execute();
}

void MainDialog::save_model_as() {
  pick_model_file(settings_, picker_->save_file(settings_.model_file));
  model_file_box_->setPlainText(path_to_qt(settings_.model_file));
}

void MainDialog::save_output_as() {
  pick_output_file(settings_, picker_->save_file(settings_.output_file));
  output_file_box_->setPlainText(path_to_qt(settings_.output_file));
}

void MainDialog::execute() {
  // One run at a time: Execute is dead from here until the run has ended, also before the
  // worker reaches its running state.
  if (run_active()) return;
  run_phase_ = RunPhase::kRunning;
  execute_->setEnabled(false);
  worker_ = start_run(*this, settings_, memory_, this);
}

void MainDialog::finish_run() {
  // The worker has made its last hand-over and is returning; join it.
  if (worker_.joinable()) worker_.join();
  run_phase_ = RunPhase::kIdle;
}

void MainDialog::open_options() {
  OptionsDialog dialog(settings_, *picker_, this);
  dialog.exec();
}

// The imported data file becomes Step #1's file, with the names proposed from it.
void MainDialog::open_import() {
  if (run_active()) return;
  ImportDialog dialog(*picker_, this);
  dialog.exec();
  if (dialog.imported_file().empty()) return;
  pick_data_file(settings_, dialog.imported_file());
  show_names();
  update_execute();
}

void MainDialog::open_about_box() {
  AboutBox box(this);
  box.exec();
}

void MainDialog::open_documentation() {
  // Nothing is reported when no browser can open it.
  QDesktopServices::openUrl(QUrl::fromUserInput(to_qt(documentation_address_), QDir::currentPath(),
                                                QUrl::AssumeLocalFile));
}

void MainDialog::reject() {
  if (run_active()) {
    // The worker writes into the window until the run's very end.
    QApplication::beep();
    return;
  }
  QDialog::reject();
}

void MainDialog::closeEvent(QCloseEvent* event) {
  if (run_active()) {
    QApplication::beep();
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void MainDialog::show_status(const std::string& full_text) {
  on_window_thread([&] {
    status_text_ = full_text;
    status_box_->setPlainText(display_text(full_text));
    // The run sequence's last word is the bare "Execution Complete." after the idle state; once
    // this hand-over returns the worker only leaves its thread, so it can be joined then.
    if (run_phase_ == RunPhase::kEnding) {
      QMetaObject::invokeMethod(this, &MainDialog::finish_run, Qt::QueuedConnection);
    }
  });
}

void MainDialog::append_verbose(const std::string& text) {
  on_window_thread([&] {
    verbose_log_ += text;
    verbose_box_->setPlainText(display_text(verbose_log_));
    verbose_box_->verticalScrollBar()->setValue(verbose_box_->verticalScrollBar()->maximum());
  });
}

void MainDialog::step_progress() {
  on_window_thread([&] { progress_->setValue(qMin(progress_->value() + 1, kProgressMaximum)); });
}

void MainDialog::reset_progress() {
  on_window_thread([&] { progress_->setValue(0); });
}

void MainDialog::show_verbose() {
  on_window_thread([&] { verbose_box_->show(); });
}

void MainDialog::enter_running_state() {
  on_window_thread([&] {
    apply(running_state_steps());
    import_->setEnabled(false);
  });
}

void MainDialog::enter_idle_state() {
  on_window_thread([&] {
    apply(idle_state_steps());
    import_->setEnabled(true);
    run_phase_ = RunPhase::kEnding;
  });
}

void MainDialog::apply(const std::vector<ControlStep>& steps) {
  for (const ControlStep& step : steps) {
    QWidget* widget = control(step.control);
    switch (step.change) {
      case ControlChange::kEnable:
        widget->setEnabled(true);
        break;
      case ControlChange::kDisable:
        widget->setEnabled(false);
        break;
      case ControlChange::kShow:
        widget->show();
        break;
      case ControlChange::kHide:
        widget->hide();
        break;
    }
  }
}

QWidget* MainDialog::control(RunControl which) const {
  switch (which) {
    case RunControl::kRunOrlo:
      return run_orlo_;
    case RunControl::kRunDuk:
      return run_duk_;
    case RunControl::kExecute:
      return execute_;
    case RunControl::kOptions:
      return options_;
    case RunControl::kExit:
      return exit_;
    case RunControl::kAbort:
      return abort_;
    case RunControl::kFindFile:
      return find_file_;
    case RunControl::kSaveModel:
      return save_model_;
    case RunControl::kSaveOutput:
      return save_output_;
    case RunControl::kAbout:
      return about_;
  }
  return nullptr;
}
