#include "ui/main_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "ui/about_box.h"
#include "ui/file_opener.h"
#include "ui/fit_to_screen.h"
#include "ui/help_window.h"
#include "ui/import_dialog.h"
#include "ui/options_dialog.h"
#include "ui/pictures.h"
#include "ui/qt_file_picker.h"
#include "ui/results_window.h"
#include "ui/text_boxes.h"
#include "ui/user_messages.h"

namespace {

constexpr const char* kQuitQuestion =
    "Quit ORLO and DUK? The log of this session has not been saved.";
constexpr const char* kCloseDuringRunQuestion =
    "A run is active. Abort it and close the window when it has stopped?";

// Opens an address in the user's browser. A local manual on a system that names no program for
// web pages counts as not opened, so that the window shows it itself.
bool open_in_browser(const QUrl& url) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()) && !html_viewer_configured()) {
    return false;
  }
#endif
  return QDesktopServices::openUrl(url);
}

}  // namespace

MainDialog::MainDialog(std::string documentation_address, FilePicker* picker)
    : QDialog(nullptr),
      documentation_address_(std::move(documentation_address)),
      own_picker_(picker == nullptr ? std::make_unique<QtFilePicker>() : nullptr),
      picker_(picker == nullptr ? own_picker_.get() : picker),
      own_messages_(std::make_unique<QtUserMessages>()),
      messages_(own_messages_.get()),
      url_opener_(open_in_browser) {
  setObjectName("main_dialog");
  setWindowTitle(kMainWindowTitle);
  // A dialog with a title, a window menu, a minimise and a maximise box; it can be resized and
  // the log grows with it.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowIcon(application_icon());
  setAcceptDrops(true);

  create_controls();
  lay_out();
  set_tab_order();
  connect_controls();
  add_shortcuts();
  refresh_recent_menu();

  add_about_menu_entry();
  add_results_entry();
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
  while (run_active_) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void MainDialog::set_user_messages(UserMessages* messages) {
  messages_ = messages != nullptr ? messages : own_messages_.get();
}

void MainDialog::set_url_opener(std::function<bool(const QUrl&)> opener) {
  url_opener_ = opener ? std::move(opener) : open_in_browser;
}

void MainDialog::connect_controls() {
  connect(find_file_, &QPushButton::clicked, this, &MainDialog::find_file);
  connect(execute_, &QPushButton::clicked, this, &MainDialog::execute);
  connect(save_model_, &QPushButton::clicked, this, &MainDialog::save_model_as);
  connect(save_output_, &QPushButton::clicked, this, &MainDialog::save_output_as);
  connect(save_log_, &QPushButton::clicked, this, &MainDialog::save_log);
  connect(options_, &QPushButton::clicked, this, &MainDialog::open_options);
  connect(import_, &QPushButton::clicked, this, &MainDialog::open_import);
  connect_name_boxes();
  connect(about_, &QPushButton::clicked, this, &MainDialog::open_about_box);
  connect(documentation_, &QPushButton::clicked, this, &MainDialog::open_documentation);
  connect(abort_, &QPushButton::clicked, this, [this] { request_stop(); });
  connect(run_duk_, &QCheckBox::clicked, this, [this](bool checked) {
    settings_.run_duk = checked;
    step3_->setVisible(settings_.run_duk);
  });
  connect(run_orlo_, &QCheckBox::clicked, this,
          [this](bool checked) { settings_.run_orlo = checked; });
  connect(exit_, &QPushButton::clicked, this, &MainDialog::exit_program);
  connect(progress_clock_, &QTimer::timeout, this, &MainDialog::refresh_progress_text);
}

void MainDialog::add_shortcuts() {
  // Ctrl+O picks the data file, as "Find File..." does, whenever that button is usable.
  auto* open = new QShortcut(QKeySequence::Open, this);
  open->setObjectName("open_shortcut");
  connect(open, &QShortcut::activated, this, [this] {
    if (find_file_->isEnabled()) find_file();
  });
}

void MainDialog::add_about_menu_entry() {
  // Window managers keep their window menu to themselves, so the entry is offered in the
  // window's context menu, under a separator; the About button serves as well.
  about_action_ = new QAction(QString::fromUtf8(kAboutMenuText), this);
  about_action_->setObjectName("about_menu_entry");
  connect(about_action_, &QAction::triggered, this, &MainDialog::open_about_box);
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  addAction(separator);
  addAction(about_action_);
  setContextMenuPolicy(Qt::ActionsContextMenu);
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
  choose_data_file(dialog.imported_file());
}

void MainDialog::open_about_box() {
  AboutBox box(this);
  box.exec();
}

void MainDialog::open_documentation() {
  const QUrl url = QUrl::fromUserInput(QString::fromStdString(documentation_address_),
                                       QDir::currentPath(), QUrl::AssumeLocalFile);
  if (url_opener_(url)) return;
  // No browser: the installed manual is shown in a window of the program's own.
  if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile())) {
    if (help_window_ == nullptr) help_window_ = new HelpWindow(url.toLocalFile(), this);
    help_window_->show();
    help_window_->raise();
    help_window_->activateWindow();
    return;
  }
  messages_->tell("Documentation", "No program could open " + documentation_address_ + ".");
}

void MainDialog::exit_program() { QDialog::reject(); }

void MainDialog::reject() {
  if (run_active()) {
    request_stop();
    return;
  }
  // The log of a run would be lost without a word.
  if (!verbose_log_.empty() && !messages_->ask(kMainWindowTitle, kQuitQuestion)) return;
  QDialog::reject();
}

void MainDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (!run_active()) {
    QDialog::reject();
    event->accept();
    return;
  }
  // The worker writes into the window until the run's very end, so the window closes only once
  // the stopped run has ended.
  if (close_after_run_ || !messages_->ask(kMainWindowTitle, kCloseDuringRunQuestion)) return;
  close_after_run_ = true;
  request_stop();
}

void MainDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (fitted_to_screen_) return;
  fitted_to_screen_ = true;
  // The whole window on the screen, however large the scaling: the parts above the log scroll
  // when the screen is too short for them.
  fit_to_screen(this);
}
