// The main window's controls and their layout: created in the order of their tab stops, placed
// as the control table groups them.
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include "ui/dialog_units.h"
#include "ui/fit_to_screen.h"
#include "ui/main_dialog.h"
#include "ui/pictures.h"
#include "ui/text_boxes.h"

namespace {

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

// A name box that takes a typed or pasted path; drops go to the window, which takes a dropped
// file as the data file.
QPlainTextEdit* make_name_box(const char* name, QWidget* parent) {
  QPlainTextEdit* box = make_read_only_box(name, parent);
  box->setReadOnly(false);
  box->setAcceptDrops(false);
  return box;
}

// The verbose box: it asks for the height of the log in the fixed window before, takes what the
// window gains, and gives it back first when the window is made smaller.
class LogBox : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  int wanted_height = 0;
  QSize sizeHint() const override { return {QPlainTextEdit::sizeHint().width(), wanted_height}; }
};

}  // namespace

void MainDialog::create_controls() {
  // Created in the order of their tab stops.
  execute_ = make_button("&Execute", "execute", this);
  execute_->setEnabled(false);

  auto* step1 = new QWidget(this);
  step1->setObjectName("step1");
  auto* step2 = new QWidget(this);
  step2->setObjectName("step2");
  step3_ = new QWidget(this);
  step3_->setObjectName("step3");

  auto* select_input = make_label("Select ORLO Input File", step1, "select_input_label");
  find_file_ = make_button("&Find File...", "find_file", step1);
  recent_files_ = new QToolButton(step1);
  recent_files_->setObjectName("recent_files");
  // Alt+R is "Run ORLO"'s.
  recent_files_->setText("Rece&nt");
  recent_files_->setToolTip("The data files used last");
  recent_files_->setPopupMode(QToolButton::InstantPopup);
  recent_menu_ = new QMenu(recent_files_);
  recent_menu_->setObjectName("recent_menu");
  recent_files_->setMenu(recent_menu_);
  find_file_->setDefault(true);
  auto* data_name = make_label("File Name:", step1, "data_file_label");
  data_file_box_ = make_name_box("data_file_box", step1);
  auto* step1_label = make_label("Step #1-", step1, "step1_label");

  auto* set_model = make_label("Set Model File", step2, "set_model_label");
  auto* model_name = make_label("File Name:", step2, "model_file_label");
  model_file_box_ = make_name_box("model_file_box", step2);
  auto* step2_label = make_label("Step #2-", step2, "step2_label");

  auto* set_output = make_label("Set DUK Output File Name:", step3_, "set_output_label");
  auto* output_name = make_label("File Name:", step3_, "output_file_label");
  output_file_box_ = make_name_box("output_file_box", step3_);
  auto* step3_label = make_label("Step #3-", step3_, "step3_label");

  status_box_ = make_read_only_box("status_box", this);
  status_box_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  status_box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  status_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  save_model_ = make_button("&Save As...", "save_model", step2);
  save_output_ = make_button("Sa&ve As...", "save_output", step3_);

  progress_ = new QProgressBar(this);
  progress_->setObjectName("progress");
  // The bar's text tells the engine, the elapsed time and an estimate; empty when idle.
  progress_->setTextVisible(true);
  progress_->setFormat(QString());
  progress_clock_ = new QTimer(this);
  progress_clock_->setInterval(1000);

  import_ = make_button("&Import...", "import", this);
  options_ = make_button("&Options...", "options", this);
  documentation_ = make_button("&Documentation", "documentation", this);
  about_ = make_button("A&bout ORLO/DUK", "about", this);
  results_ = make_button(kResultsButtonText, "results", this);
  exit_ = make_button("E&xit", "exit", this);
  abort_ = make_button("&Abort", "abort", this);
  abort_->hide();
  save_log_ = make_button("Save &Log...", "save_log", this);
  save_log_->setEnabled(false);

  run_orlo_ = new QCheckBox("Run O&RLO", this);
  run_orlo_->setObjectName("run_orlo");
  run_duk_ = new QCheckBox("Run D&UK", this);
  run_duk_->setObjectName("run_duk");

  verbose_box_ = new LogBox(this);
  verbose_box_->setObjectName("verbose_box");
  verbose_box_->setReadOnly(true);
  verbose_box_->setTabChangesFocus(true);
  verbose_box_->setFocusPolicy(Qt::StrongFocus);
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
  services->addWidget(results_);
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
    if (step == find_file_->parentWidget()) grid->addWidget(recent_files_, 0, 4, Qt::AlignLeft);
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

QLayout* MainDialog::lay_out_commands() {
  // Abort takes Exit's place: both sit in the same cell. The three commands stay centred; the
  // log's own button stands at the right, above the log.
  auto* exit_place = new QGridLayout;
  exit_place->setContentsMargins(0, 0, 0, 0);
  exit_place->addWidget(exit_, 0, 0);
  exit_place->addWidget(abort_, 0, 0);
  auto* centre = new QHBoxLayout;
  centre->addWidget(import_);
  centre->addWidget(options_);
  centre->addWidget(execute_);
  centre->addLayout(exit_place);
  auto* commands = new QGridLayout;
  commands->setColumnStretch(0, 1);
  commands->setColumnStretch(2, 1);
  commands->addLayout(centre, 0, 1);
  commands->addWidget(save_log_, 0, 2, Qt::AlignRight | Qt::AlignBottom);
  commands->setColumnMinimumWidth(0, save_log_->sizeHint().width());
  return commands;
}

void MainDialog::lay_out() {
  for (QPushButton* button :
       {documentation_, about_, results_, find_file_, save_model_, save_output_}) {
    button->setMinimumWidth(dlu_x(this, 63));
  }
  for (QPushButton* button : {import_, options_, execute_, exit_, abort_}) {
    button->setMinimumWidth(dlu_x(this, 50));
  }
  lay_out_steps();

  // The pictures and the three steps, scrolled only where the screen is too short for them.
  auto* upper_content = new QWidget;
  upper_content->setObjectName("upper_content");
  auto* upper = new QVBoxLayout(upper_content);
  upper->setContentsMargins(0, 0, 0, 0);
  upper->addLayout(lay_out_top());
  upper->addSpacing(dlu_y(this, 8));
  upper->addWidget(find_file_->parentWidget());
  upper->addSpacing(dlu_y(this, 6));
  upper->addWidget(save_model_->parentWidget());
  upper->addSpacing(dlu_y(this, 6));
  upper->addWidget(step3_);
  upper->addStretch();
  auto* upper_part = new FittedScrollArea(upper_content, "upper_part", this);

  // The log takes what the window gains in height; it keeps its place while hidden.
  // At least two whole lines of it show, above its horizontal scroll bar (with a little slack
  // for rounding at large scalings).
  verbose_box_->setMinimumHeight(text_box_height(verbose_box_, 2) +
                                 verbose_box_->horizontalScrollBar()->sizeHint().height() + 4);
  QSizePolicy verbose_policy = verbose_box_->sizePolicy();
  verbose_policy.setRetainSizeWhenHidden(true);
  verbose_policy.setVerticalPolicy(QSizePolicy::Expanding);
  verbose_policy.setVerticalStretch(1);
  verbose_box_->setSizePolicy(verbose_policy);
  static_cast<LogBox*>(verbose_box_)->wanted_height =
      qMax(dlu_y(this, 56), text_box_height(verbose_box_, 3));
  status_box_->setFixedHeight(qMax(dlu_y(this, 29), text_box_height(status_box_, 2)));
  progress_->setFixedHeight(qMax(dlu_y(this, 10), progress_->sizeHint().height()));

  auto* window = new QVBoxLayout(this);
  window->setContentsMargins(dlu_x(this, 7), dlu_y(this, 6), dlu_x(this, 7), dlu_y(this, 6));
  window->addWidget(upper_part);
  window->addSpacing(dlu_y(this, 8));
  window->addLayout(lay_out_commands());
  window->addWidget(verbose_box_, 1);
  window->addWidget(status_box_);
  window->addWidget(progress_);
  resize(sizeHint());
}

void MainDialog::set_tab_order() {
  // The order of the layout: the top row, the three steps, the commands, the log.
  const std::vector<QWidget*> order = {
      documentation_, about_,           results_,       run_orlo_,    run_duk_,
      find_file_,     recent_files_,    data_file_box_, save_model_,  model_file_box_,
      save_output_,   output_file_box_, import_,        options_,     execute_,
      exit_,          abort_,           save_log_,      verbose_box_, status_box_};
  for (std::size_t k = 1; k < order.size(); ++k) setTabOrder(order[k - 1], order[k]);
}
