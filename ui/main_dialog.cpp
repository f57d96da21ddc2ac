#include "ui/main_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

#include "ui/about_box.h"
#include "ui/dialog_units.h"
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

QLabel* make_label(const char* text, QWidget* parent, const char* name = nullptr) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  if (name != nullptr) label->setObjectName(name);
  return label;
}

QPushButton* make_button(const char* text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(name);
  return button;
}

// The height of a text box that shows `lines` lines completely.
int text_box_height(const QPlainTextEdit* box, int lines) {
  const int frame = 2 * box->frameWidth();
  const int margins = 2 * qCeil(box->document()->documentMargin());
  return lines * box->fontMetrics().lineSpacing() + frame + margins;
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

void MainDialog::create_controls() {
  // Created in the order of their tab stops.
  execute_ = make_button("Execute", "execute", this);
  execute_->setEnabled(false);

  auto* step1 = new QWidget(this);
  step1->setObjectName("step1");
  auto* step2 = new QWidget(this);
  step2->setObjectName("step2");
  step3_ = new QWidget(this);
  step3_->setObjectName("step3");

  auto* select_input = make_label("Select ORLO Input File", step1, "select_input_label");
  find_file_ = make_button("Find File...", "find_file", step1);
  find_file_->setDefault(true);
  auto* data_name = make_label("File Name:", step1, "data_file_label");
  data_file_box_ = make_read_only_box("data_file_box", step1);
  auto* step1_label = make_label("Step #1-", step1, "step1_label");

  auto* set_model = make_label("Set Model File", step2, "set_model_label");
  auto* model_name = make_label("File Name:", step2, "model_file_label");
  model_file_box_ = make_read_only_box("model_file_box", step2);
  auto* step2_label = make_label("Step #2-", step2, "step2_label");

  auto* set_output = make_label("Set DUK Output File Name:", step3_, "set_output_label");
  auto* output_name = make_label("File Name:", step3_, "output_file_label");
  output_file_box_ = make_read_only_box("output_file_box", step3_);
  auto* step3_label = make_label("Step #3-", step3_, "step3_label");

  status_box_ = make_read_only_box("status_box", this);
  status_box_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  status_box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  status_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  save_model_ = make_button("Save As...", "save_model", step2);
  save_output_ = make_button("Save As...", "save_output", step3_);

  progress_ = new QProgressBar(this);
  progress_->setObjectName("progress");
  progress_->setTextVisible(false);

  options_ = make_button("Options...", "options", this);
  documentation_ = make_button("Documentation", "documentation", this);
  about_ = make_button("About ORLO/DUK", "about", this);
  exit_ = make_button("Exit", "exit", this);
  abort_ = make_button("Abort", "abort", this);
  abort_->hide();

  run_orlo_ = new QCheckBox("Run ORLO", this);
  run_orlo_->setObjectName("run_orlo");
  run_duk_ = new QCheckBox("Run DUK", this);
  run_duk_->setObjectName("run_duk");

  verbose_box_ = make_read_only_box("verbose_box", this);
  verbose_box_->setLineWrapMode(QPlainTextEdit::NoWrap);
  verbose_box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verbose_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  verbose_box_->hide();

  step_labels_[0] = {step1_label, select_input, data_name};
  step_labels_[1] = {step2_label, set_model, model_name};
  step_labels_[2] = {step3_label, set_output, output_name};
}

QLayout* MainDialog::lay_out_top() {
  // Pictures along the top: logo, title, decoration.
  auto* logo = new Picture(PictureKind::kLogo, {dlu_x(this, 59), dlu_y(this, 54)}, this);
  logo->setObjectName("logo");
  auto* decoration =
      new Picture(PictureKind::kDecoration, {dlu_x(this, 59), dlu_y(this, 54)}, this);
  decoration->setObjectName("decoration");
  auto* title = new Picture(PictureKind::kMainTitle, {dlu_x(this, 200), dlu_y(this, 32)}, this);
  title->setObjectName("title");

  auto* services = new QHBoxLayout;
  services->addStretch();
  services->addWidget(documentation_);
  services->addWidget(about_);
  services->addStretch();
  auto* engines = new QHBoxLayout;
  engines->addStretch();
  engines->addWidget(run_orlo_);
  engines->addSpacing(dlu_x(this, 12));
  engines->addWidget(run_duk_);
  engines->addStretch();

  auto* top = new QGridLayout;
  top->addWidget(logo, 0, 0, 3, 1, Qt::AlignTop);
  top->addWidget(title, 0, 1);
  top->addLayout(services, 1, 1);
  top->addLayout(engines, 2, 1);
  top->addWidget(decoration, 0, 2, 3, 1, Qt::AlignTop);
  top->setColumnStretch(1, 1);
  return top;
}

void MainDialog::lay_out_steps() {
  // The three steps share their columns, so that labels, buttons and boxes line up although
  // each step is a container of its own (Step #3 is hidden and shown as a whole).
  int step_width = 0;
  int caption_width = 0;
  int name_width = 0;
  for (const StepLabels& labels : step_labels_) {
    step_width = qMax(step_width, labels.step->sizeHint().width());
    caption_width = qMax(caption_width, labels.caption->sizeHint().width());
    name_width = qMax(name_width, labels.file_name->sizeHint().width());
  }
  const int spacing = dlu_x(this, 4);
  const auto lay_out_step = [&](QWidget* step, const StepLabels& labels, QPushButton* button,
                                QPlainTextEdit* box) {
    auto* grid = new QGridLayout(step);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(spacing);
    grid->setColumnMinimumWidth(0, step_width);
    grid->setColumnMinimumWidth(1, name_width);
    grid->setColumnMinimumWidth(2, qMax(0, caption_width - name_width - spacing));
    grid->setColumnStretch(4, 1);
    grid->addWidget(labels.step, 0, 0);
    grid->addWidget(labels.caption, 0, 1, 1, 2);
    grid->addWidget(button, 0, 3);
    grid->addWidget(labels.file_name, 1, 1, Qt::AlignTop);
    grid->addWidget(box, 1, 2, 1, 3);
    box->setMinimumWidth(dlu_x(this, 211));
    box->setFixedHeight(qMax(dlu_y(this, 26), text_box_height(box, 2)));
  };
  QWidget* step1 = find_file_->parentWidget();
  QWidget* step2 = save_model_->parentWidget();
  lay_out_step(step1, step_labels_[0], find_file_, data_file_box_);
  lay_out_step(step2, step_labels_[1], save_model_, model_file_box_);
  lay_out_step(step3_, step_labels_[2], save_output_, output_file_box_);
  // Hiding Step #3 leaves its place empty rather than changing the window's size.
  QSizePolicy step3_policy = step3_->sizePolicy();
  step3_policy.setRetainSizeWhenHidden(true);
  step3_->setSizePolicy(step3_policy);
}

void MainDialog::lay_out() {
  for (QPushButton* button : {documentation_, about_, find_file_, save_model_, save_output_}) {
    button->setMinimumWidth(dlu_x(this, 63));
  }
  for (QPushButton* button : {options_, execute_, exit_, abort_}) {
    button->setMinimumWidth(dlu_x(this, 50));
  }
  QLayout* top = lay_out_top();
  lay_out_steps();

  // Abort takes Exit's place: both sit in the same cell.
  auto* exit_place = new QGridLayout;
  exit_place->setContentsMargins(0, 0, 0, 0);
  exit_place->addWidget(exit_, 0, 0);
  exit_place->addWidget(abort_, 0, 0);
  auto* commands = new QHBoxLayout;
  commands->addStretch();
  commands->addWidget(options_);
  commands->addWidget(execute_);
  commands->addLayout(exit_place);
  commands->addStretch();

  verbose_box_->setFixedHeight(qMax(dlu_y(this, 56), text_box_height(verbose_box_, 3)));
  QSizePolicy verbose_policy = verbose_box_->sizePolicy();
  verbose_policy.setRetainSizeWhenHidden(true);
  verbose_box_->setSizePolicy(verbose_policy);
  status_box_->setFixedHeight(qMax(dlu_y(this, 29), text_box_height(status_box_, 2)));
  progress_->setFixedHeight(qMax(dlu_y(this, 10), progress_->minimumSizeHint().height()));

  auto* window = new QVBoxLayout(this);
  window->setSizeConstraint(QLayout::SetFixedSize);
  window->setContentsMargins(dlu_x(this, 7), dlu_y(this, 6), dlu_x(this, 7), dlu_y(this, 6));
  window->addLayout(top);
  window->addSpacing(dlu_y(this, 8));
  window->addWidget(find_file_->parentWidget());
  window->addSpacing(dlu_y(this, 6));
  window->addWidget(save_model_->parentWidget());
  window->addSpacing(dlu_y(this, 6));
  window->addWidget(step3_);
  window->addSpacing(dlu_y(this, 8));
  window->addLayout(commands);
  window->addWidget(verbose_box_);
  window->addWidget(status_box_);
  window->addWidget(progress_);
}

void MainDialog::set_tab_order() {
  const std::vector<QWidget*> order = {
      execute_,    find_file_,   data_file_box_, model_file_box_, output_file_box_, status_box_,
      save_model_, save_output_, options_,       documentation_,  about_,           exit_,
      abort_,      run_orlo_,    run_duk_,       verbose_box_};
  for (std::size_t k = 1; k < order.size(); ++k) setTabOrder(order[k - 1], order[k]);
}

void MainDialog::connect_controls() {
  connect(find_file_, &QPushButton::clicked, this, &MainDialog::find_file);
  connect(execute_, &QPushButton::clicked, this, &MainDialog::execute);
  connect(save_model_, &QPushButton::clicked, this, &MainDialog::save_model_as);
  connect(save_output_, &QPushButton::clicked, this, &MainDialog::save_output_as);
  connect(options_, &QPushButton::clicked, this, &MainDialog::open_options);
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
  on_window_thread([&] { apply(running_state_steps()); });
}

void MainDialog::enter_idle_state() {
  on_window_thread([&] {
    apply(idle_state_steps());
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
