/*
 * Puts widgets around an OptionsLogic and holds none of its rules: each click on an option box
 * goes to the logic, and what it answers is written back into the boxes. The constructor's steps
 * depend on their order. Controls must exist before they are laid out and chained for Tab, and the
 * signals must be connected before the settings are shown, because filling in the tolerance relies
 * on its change signal to set the problem label and OK. The option boxes are connected to clicked,
 * which setChecked does not emit, so code can set a box without flipping the flag behind it.
 */
#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialog_units.h"
#include "ui/file_picker.h"
#include "ui/fit_to_screen.h"
#include "ui/text_boxes.h"

namespace {

// Counted in dashes, not pixels: the divider is plain text, so its width follows the label's font.
constexpr int kDividerLength = 133;

QCheckBox* make_check_box(const char* text, const char* name, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(name);
  return box;
}

QLabel* make_label(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// A hidden widget normally gives up its space in a layout. With this policy the cell keeps the
// size of the hidden group, so the dialog is equally large whichever groups are shown.
// sizePolicy() returns a copy, which is why it has to be set back.
void keep_place_when_hidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

}  // namespace

OptionsDialog::OptionsDialog(RunSettings& settings, FilePicker& picker, QWidget* parent)
    : QDialog(parent), logic_(settings), picker_(picker) {
  setObjectName("options_dialog");
  setWindowTitle(kOptionsTitle);
  create_controls();
  lay_out();
  set_tab_order();
  connect_controls();
  show_settings();
}

void OptionsDialog::create_controls() {
  // Created in the order of their tab stops; the two groups are containers so that each is
  // shown or hidden as a whole.
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("ok");
  // Enter pressed in the tolerance edit therefore acts as a click on OK, and does nothing while OK
  // is disabled.
  ok_->setDefault(true);
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("cancel");

  orlo_group_ = new QWidget(this);
  orlo_group_->setObjectName("orlo_group");
  duk_group_ = new QWidget(this);
  duk_group_->setObjectName("duk_group");

  write_evolution_ = make_check_box("Generate a file showing how the parameters converge",
                                    "write_evolution", orlo_group_);
  use_tolerance_ = make_check_box(
      "Optimization ceases when all changes \nafter an iteration step are less than   ",
      "use_tolerance", orlo_group_);
  tolerance_ = new QLineEdit(orlo_group_);
  tolerance_->setObjectName("tolerance");
  // show_settings only ever enables the edit, so this disabled start is what an unticked tolerance
  // option relies on.
  tolerance_->setEnabled(false);
  tolerance_problem_ = make_label(QString(), "tolerance_problem", orlo_group_);
  tolerance_problem_->setStyleSheet("color: #b00020;");
  // Hidden explicitly, so that showing the whole group later does not bring the label up with it.
  tolerance_problem_->hide();
  use_initial_parameters_ =
      make_check_box("Specify your own initial choice for parameters to be optimized",
                     "use_initial_parameters", orlo_group_);
  initial_parameters_box_ = make_read_only_box("initial_parameters_box", orlo_group_);
  orlo_options_label_ = make_label("ORLO Options:", "orlo_options_label", orlo_group_);
  orlo_verbose_ = make_check_box("Verbose Output", "orlo_verbose", orlo_group_);
  newton_method_ = make_check_box(kNewtonMethodLabel, "newton_method", orlo_group_);
  duk_options_label_ = make_label("DUK Options:", "duk_options_label", duk_group_);
  initial_parameters_label_ = make_label("File Name:", "initial_parameters_label", orlo_group_);
  orlo_debug_label_ = make_label("File Name:", "orlo_debug_label", orlo_group_);
  orlo_debug_box_ = make_read_only_box("orlo_debug_box", orlo_group_);
  duk_debug_label_ = make_label("File Name:", "duk_debug_label", duk_group_);
  duk_verbose_ = make_check_box("Verbose Output", "duk_verbose", duk_group_);
  duk_debug_box_ = make_read_only_box("duk_debug_box", duk_group_);
  // Not a child of orlo_group_: a hidden parent hides its children, and this label has to appear
  // just when that group is hidden. The DUK label below follows the same rule.
  orlo_not_selected_ = make_label("\"Run ORLO\" was not selected", "orlo_not_selected", this);
  orlo_not_selected_->hide();
  convergence_label_ = make_label("File Name:", "convergence_label", orlo_group_);
  convergence_box_ = make_read_only_box("convergence_box", orlo_group_);
  divider_ = make_label(QString(kDividerLength, QLatin1Char('-')), "divider", this);
  use_alternative_file_ =
      make_check_box("Specify alternative file to be used instead of ORLO output file",
                     "use_alternative_file", duk_group_);
  alternative_label_ = make_label("File Name:", "alternative_label", duk_group_);
  alternative_box_ = make_read_only_box("alternative_box", duk_group_);
  duk_not_selected_ = make_label("\"Run DUK\" was not selected", "duk_not_selected", this);
  duk_not_selected_->hide();
}

// Sizes are given in dialog units and converted for this dialog. Where text must fit, the
// converted size is only a lower bound and the font's own measure wins when it is larger.
void OptionsDialog::lay_out() {
  const int option_indent = dlu_x(this, 11);
  const int name_indent = dlu_x(this, 11);
  const int box_width = dlu_x(this, 190);

  const auto size_box = [&](QPlainTextEdit* box) {
    box->setMinimumWidth(box_width);
    // Height of two text lines plus the frame and the document margin, each counted at top and
    // bottom. With a line spacing of 16, a frame of 1 and a margin of 4 this is 32 + 2 + 8 = 42,
    // which replaces the converted height if that is only 40. The margin is a floating-point
    // value, so it is rounded up.
    const int two_lines = 2 * box->fontMetrics().lineSpacing() + 2 * box->frameWidth() +
                          2 * qCeil(box->document()->documentMargin());
    box->setFixedHeight(qMax(dlu_y(this, 25), two_lines));
  };
  for (QPlainTextEdit* box : {initial_parameters_box_, orlo_debug_box_, convergence_box_,
                              duk_debug_box_, alternative_box_}) {
    size_box(box);
  }
  // Room for seven characters and some padding. A value such as 0.0005 takes six; longer text
  // still fits in the edit but scrolls.
  tolerance_->setFixedWidth(qMax(
      dlu_x(this, 27), tolerance_->fontMetrics().horizontalAdvance("0.00000") + dlu_x(this, 6)));

  // Each group: its title at the left edge, the option boxes indented under it, each file name
  // further indented under its option.
  const auto group_grid = [&](QWidget* group) {
    // Constructing the grid with the group installs it as the group's layout. Columns 0 and 1
    // serve as the two indents: a title starts in column 0, an option in column 1 and a file
    // name's label in column 2. Column 3 holds the name boxes and takes all the spare width.
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnMinimumWidth(0, option_indent);
    grid->setColumnMinimumWidth(1, name_indent);
    grid->setColumnStretch(3, 1);
    return grid;
  };
  const auto add_name_row = [](QGridLayout* grid, int row, QLabel* label, QPlainTextEdit* box) {
    // Aligned to the top so that the label stands beside the first line of the two-line box, not
    // at its middle.
    grid->addWidget(label, row, 2, Qt::AlignTop);
    grid->addWidget(box, row, 3);
  };

  QGridLayout* orlo = group_grid(orlo_group_);
  orlo->addWidget(orlo_options_label_, 0, 0, 1, 4);
  orlo->addWidget(write_evolution_, 1, 1, 1, 3, Qt::AlignLeft);
  add_name_row(orlo, 2, convergence_label_, convergence_box_);
  auto* tolerance_row = new QHBoxLayout;
  tolerance_row->addWidget(use_tolerance_);
  tolerance_row->addWidget(tolerance_, 0, Qt::AlignBottom);
  tolerance_row->addWidget(tolerance_problem_, 0, Qt::AlignBottom);
  // Takes the spare width, which keeps the option, its edit and the problem text together at the
  // left.
  tolerance_row->addStretch();
  orlo->addLayout(tolerance_row, 3, 1, 1, 3);
  orlo->addWidget(use_initial_parameters_, 4, 1, 1, 3, Qt::AlignLeft);
  add_name_row(orlo, 5, initial_parameters_label_, initial_parameters_box_);
  orlo->addWidget(orlo_verbose_, 6, 1, 1, 3, Qt::AlignLeft);
  add_name_row(orlo, 7, orlo_debug_label_, orlo_debug_box_);
  orlo->addWidget(newton_method_, 8, 1, 1, 3, Qt::AlignLeft);
  orlo->setRowMinimumHeight(3, dlu_y(this, 16));
  keep_place_when_hidden(orlo_group_);

  QGridLayout* duk = group_grid(duk_group_);
  duk->addWidget(duk_options_label_, 0, 0, 1, 4);
  duk->addWidget(use_alternative_file_, 1, 1, 1, 3, Qt::AlignLeft);
  add_name_row(duk, 2, alternative_label_, alternative_box_);
  duk->addWidget(duk_verbose_, 3, 1, 1, 3, Qt::AlignLeft);
  add_name_row(duk, 4, duk_debug_label_, duk_debug_box_);
  keep_place_when_hidden(duk_group_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {ok_, cancel_}) {
    button->setMinimumWidth(dlu_x(this, 50));
    buttons->addWidget(button);
  }
  buttons->addStretch();

  // A group and its "was not selected" label share one place; only one of them is shown. The
  // groups scroll where the screen is too short for them; OK and Cancel stay in view.
  auto* content = new QWidget;
  content->setObjectName("options_content");
  auto* groups = new QGridLayout(content);
  groups->setContentsMargins(0, 0, 0, 0);
  // This grid already belongs to content, so each widget added here gets content as its parent in
  // place of the dialog. That is how the groups come to scroll while the buttons, added to the
  // outer layout, do not.
  groups->addWidget(orlo_group_, 0, 0);
  groups->addWidget(orlo_not_selected_, 0, 0, Qt::AlignCenter);
  groups->addWidget(divider_, 1, 0);
  groups->addWidget(duk_group_, 2, 0);
  groups->addWidget(duk_not_selected_, 2, 0, Qt::AlignCenter);
  // Row 3 is empty and takes all the spare height, so the groups stay together at the top of a
  // tall window.
  groups->setRowStretch(3, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(dlu_x(this, 7), dlu_y(this, 7), dlu_x(this, 7), dlu_y(this, 7));
  // Only the scroll area has a stretch factor, so it grows and shrinks with the dialog while the
  // button row keeps its height.
  layout->addWidget(new FittedScrollArea(content, "options_groups", this), 1);
  layout->addSpacing(dlu_y(this, 4));
  layout->addLayout(buttons);
  resize(sizeHint());
}

// Fitting happens at the first show only, so a dialog that is hidden and shown again keeps the
// size it has then. The flag is set before the call, so a show event arriving during the fitting
// returns early.
void OptionsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (fitted_to_screen_) return;
  fitted_to_screen_ = true;
  fit_to_screen(this);
}

// Has to run after lay_out, since giving widgets a new parent can change the focus chain. The
// order is not the visual one: convergence_box_ stands near the top but is reached after the DUK
// trace box.
void OptionsDialog::set_tab_order() {
  const std::vector<QWidget*> order = {ok_,
                                       cancel_,
                                       write_evolution_,
                                       use_tolerance_,
                                       tolerance_,
                                       use_initial_parameters_,
                                       initial_parameters_box_,
                                       orlo_verbose_,
                                       orlo_debug_box_,
                                       newton_method_,
                                       duk_verbose_,
                                       duk_debug_box_,
                                       convergence_box_,
                                       use_alternative_file_,
                                       alternative_box_};
  // Each call links one pair, so the pairs must be set from front to back: the first is ok_ to
  // cancel_, the next cancel_ to write_evolution_.
  for (std::size_t k = 1; k < order.size(); ++k) setTabOrder(order[k - 1], order[k]);
}

// The logic flips its own flag at a click and is never told the state of the box. Box and flag
// therefore agree only if they start equal, which show_settings sees to, and if every handler that
// may undo a click sets the box again.
void OptionsDialog::connect_controls() {
  connect(ok_, &QPushButton::clicked, this, &OptionsDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &OptionsDialog::reject);
  connect(write_evolution_, &QCheckBox::clicked, this,
          [this] { convergence_box_->setPlainText(path_to_qt(logic_.click_write_evolution())); });
  // OK changes here too. With "abc" in the edit, ticking the option disables OK and unticking it
  // enables OK again, although the text stays the same.
  connect(use_tolerance_, &QCheckBox::clicked, this, [this] {
    logic_.click_use_tolerance();
    tolerance_->setEnabled(logic_.use_tolerance());
    ok_->setEnabled(logic_.ok_allowed());
  });
  connect(tolerance_, &QLineEdit::textChanged, this, &OptionsDialog::read_tolerance_edit);
  connect(use_initial_parameters_, &QCheckBox::clicked, this, [this] {
    logic_.click_use_initial_parameters(picker_);
    // The box has already ticked itself when the picker opens. A cancelled picker clears the flag
    // again, so the box must be set from the logic or it would stay ticked.
    use_initial_parameters_->setChecked(logic_.use_initial_parameters());
    initial_parameters_box_->setPlainText(path_to_qt(logic_.settings().initial_parameters_file));
  });
  connect(orlo_verbose_, &QCheckBox::clicked, this,
          [this] { orlo_debug_box_->setPlainText(path_to_qt(logic_.click_orlo_verbose())); });
  connect(newton_method_, &QCheckBox::clicked, this, [this] { logic_.click_newton_method(); });
  connect(duk_verbose_, &QCheckBox::clicked, this,
          [this] { duk_debug_box_->setPlainText(path_to_qt(logic_.click_duk_verbose())); });
  connect(use_alternative_file_, &QCheckBox::clicked, this, [this] {
    logic_.click_use_alternative_file(picker_);
    use_alternative_file_->setChecked(logic_.use_alternative_file());
    alternative_box_->setPlainText(path_to_qt(logic_.settings().alternative_file));
    // DUK's trace is named after the file it reads.
    if (logic_.duk_verbose()) duk_debug_box_->setPlainText(path_to_qt(logic_.duk_debug_name()));
  });
}

// Copies the logic's state into the widgets once, at construction. The setChecked calls emit no
// clicked signal, so no flag flips and no picker opens.
void OptionsDialog::show_settings() {
  write_evolution_->setChecked(logic_.write_evolution());
  use_tolerance_->setChecked(logic_.use_tolerance());
  use_initial_parameters_->setChecked(logic_.use_initial_parameters());
  orlo_verbose_->setChecked(logic_.orlo_verbose());
  duk_verbose_->setChecked(logic_.duk_verbose());
  use_alternative_file_->setChecked(logic_.use_alternative_file());
  newton_method_->setChecked(logic_.newton_method());
  initial_parameters_box_->setPlainText(path_to_qt(logic_.settings().initial_parameters_file));
  alternative_box_->setPlainText(path_to_qt(logic_.settings().alternative_file));

  if (logic_.use_tolerance()) tolerance_->setEnabled(true);
  // Read like any other change; the text reads back as the stored value exactly.
  tolerance_->setText(QString::fromStdString(format_tolerance(logic_.settings().tolerance)));

  orlo_not_selected_->setVisible(!logic_.orlo_group_shown());
  orlo_group_->setVisible(logic_.orlo_group_shown());
  duk_not_selected_->setVisible(!logic_.duk_group_shown());
  duk_group_->setVisible(logic_.duk_group_shown());

  // The opening names leave a box empty when there is no input file; the hint text comes only
  // after a click.
  convergence_box_->setPlainText(path_to_qt(logic_.opening_convergence_name()));
  orlo_debug_box_->setPlainText(path_to_qt(logic_.opening_orlo_debug_name()));
  duk_debug_box_->setPlainText(path_to_qt(logic_.opening_duk_debug_name()));
}

void OptionsDialog::read_tolerance_edit(const QString& text) {
  // The text stays as typed; one that is no tolerance is said to be so, and OK waits for a
  // tolerance while the option is ticked.
  const ToleranceText read = logic_.edit_tolerance(text.toStdString());
  tolerance_problem_->setText(QString::fromUtf8(read.problem.c_str()));
  tolerance_problem_->setVisible(!read.valid);
  ok_->setEnabled(logic_.ok_allowed());
}

// The check is repeated because accept can be called without the OK button, whose disabled state
// stops only clicks. The flags are stored before QDialog::accept, so whoever is told of the
// acceptance already finds them in the settings.
void OptionsDialog::accept() {
  if (!logic_.ok_allowed()) return;
  logic_.accept();
  QDialog::accept();
}
