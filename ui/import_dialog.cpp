/*
 * Lets the user choose the inputs of an import, runs it on a worker thread and shows its progress
 * and outcome. The choices live in logic_: handlers pass each choice to it, and show_settings
 * redraws the controls from it. start_import hands a copy of the settings to the worker, which
 * reports back by calls queued to the window's thread, the last being finish_import. worker_ stays
 * joinable from the start until finish_import joins it, and that is the test for a running import
 * throughout. Stopping is only a request, so closing during an import is postponed until the
 * worker has returned.
 */
#include "ui/import_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>

#include "import/run_import.h"
#include "ui/file_picker.h"
#include "ui/import_memory.h"
#include "ui/text_boxes.h"

namespace {

// Room for a window's title bar and the desktop's panel, in pixels.
constexpr int kScreenRoomForFrame = 80;

// A string_view need not end in a null character, so its length is passed along.
QString to_qt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString display_text(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown.trimmed();
}

QPushButton* make_button(const char* text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(name);
  // Buttons in a dialog are auto-default otherwise, and Enter would press whichever has the focus
  // instead of Import.
  button->setAutoDefault(false);
  return button;
}

QComboBox* make_list(const char* name, const char* tip, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setToolTip(QString::fromUtf8(tip));
  return list;
}

// Each item carries its enum value as data. Handlers cast that data back, so the order of the
// items is free to change without touching them.
template <class Value>
void fill(QComboBox* list, std::initializer_list<Value> values, std::string_view (*word)(Value)) {
  for (Value value : values) list->addItem(to_qt(word(value)), static_cast<int>(value));
}

// A value that is not in the list gives -1, which leaves the list with nothing selected.
void select(QComboBox* list, int value) { list->setCurrentIndex(list->findData(value)); }

}  // namespace

ImportDialog::ImportDialog(FilePicker& picker, QWidget* parent)
    : QDialog(parent), logic_(load_import_settings()), picker_(picker) {
  setObjectName("import_dialog");
  setWindowTitle(QString::fromUtf8(kImportDialogTitle));
  // The order matters: laying out, filling and connecting all use the controls created here, and
  // the size hint taken below needs the finished layout and its contents.
  create_controls();
  lay_out();
  show_settings();
  connect_controls();
  // As large as the choices ask, but never beyond the screen (with room for a title bar).
  if (const QScreen* shown_on = screen()) {
    const QSize room = shown_on->availableGeometry().size() - QSize(0, kScreenRoomForFrame);
    resize(sizeHint().expandedTo(QSize(0, 0)).boundedTo(room));
  }
}

ImportDialog::~ImportDialog() {
  // An import takes moments; the window waits for it rather than leave it writing into nothing.
  if (worker_.joinable()) worker_.join();
}

void ImportDialog::create_controls() {
  targets_box_ = make_read_only_box("targets_box", this);
  pick_targets_ = make_button("Find File...", "pick_targets", this);
  targets_problem_ = new QLabel(this);
  targets_problem_->setObjectName("targets_problem");
  targets_problem_->setWordWrap(true);
  x_sample_ = make_list("x_sample", "The sample that becomes channel X", this);
  y_sample_ = make_list("y_sample", "The sample that becomes channel Y", this);
  gal_box_ = make_read_only_box("gal_box", this);
  gal_box_->setPlaceholderText(QString::fromUtf8(kSpotListHint));
  pick_gal_ = make_button("Find File...", "pick_gal", this);
  clear_gal_ = make_button("Clear", "clear_gal", this);
  background_ = make_list("background", kBackgroundTip, this);
  fill(background_, {Background::subtract, Background::none}, &background_word);
  normalisation_ = make_list("normalisation", kNormalisationTip, this);
  fill(normalisation_,
       {Normalisation::automatic, Normalisation::printtip_loess, Normalisation::loess,
        Normalisation::median, Normalisation::none},
       &normalisation_word);
  foreground_ = make_list("genepix_foreground", kForegroundTip, this);
  fill(foreground_, {GenepixForeground::median, GenepixForeground::mean}, &genepix_foreground_word);
  show_columns_ = make_button(kGenericColumnsButton, "show_columns", this);
  show_columns_->setCheckable(true);
  show_columns_->setToolTip(QString::fromUtf8(kGenericColumnsTip));
  columns_group_ = new QGroupBox(this);
  columns_group_->setObjectName("columns_group");
  columns_group_->setToolTip(QString::fromUtf8(kGenericColumnsTip));
  // Hidden until show_columns_ is toggled on, matching the button's unchecked state.
  columns_group_->hide();
  for (std::size_t k = 0; k < std::size(kGenericColumns); ++k) {
    column_edits_[k] = new QLineEdit(columns_group_);
    column_edits_[k]->setObjectName(QString("column_%1").arg(k));
  }
  output_box_ = make_read_only_box("output_box", this);
  pick_output_ = make_button("Save As...", "pick_output", this);
  status_ = new QLabel(this);
  status_->setObjectName("import_status");
  status_->setWordWrap(true);
  log_box_ = make_read_only_box("import_log", this);
  log_box_->setLineWrapMode(QPlainTextEdit::NoWrap);
  progress_ = new QProgressBar(this);
  progress_->setObjectName("import_progress");
  progress_->setTextVisible(false);
  // With this range the bar is either empty (0) or full (1); start_import switches it to the busy
  // form.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  import_ = make_button("Import", "import", this);
  import_->setDefault(true);
  close_ = make_button("Close", "close", this);
  abort_ = make_button("&Abort", "abort", this);
  abort_->setToolTip(tr("Stop the import at its next slide; no file is written"));
  abort_->hide();
}

void ImportDialog::lay_out() {
  const int line = fontMetrics().lineSpacing();
  for (QPlainTextEdit* box : {targets_box_, gal_box_, output_box_}) {
    // Two whole lines and the box's margins, with a little slack for rounding at large scalings.
    box->setFixedHeight(2 * line + 2 * box->frameWidth() +
                        2 * qCeil(box->document()->documentMargin()) + 4);
    box->setMinimumWidth(40 * fontMetrics().averageCharWidth());
  }
  log_box_->setMinimumHeight(4 * line);
  // Wrapped labels get the height of two lines, so that a long status is never cut.
  for (QLabel* label : {status_, targets_problem_}) label->setMinimumHeight(2 * line);

  // Puts a box that takes the spare width beside its buttons, which the stretch keeps at the top.
  auto file_row = [](QPlainTextEdit* box, std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    auto* column = new QVBoxLayout;
    for (QPushButton* button : buttons) column->addWidget(button);
    column->addStretch();
    row->addLayout(column);
    return row;
  };
  // The choices scroll where the screen is too short for them (a 200 % screen, the column
  // names shown); the log, the status and the buttons stay in view.
  auto* choices = new QWidget;
  choices->setObjectName("choices");
  auto* form = new QFormLayout(choices);
  form->setContentsMargins(0, 0, 0, 0);
  form->addRow(tr("Targets table:"), file_row(targets_box_, {pick_targets_}));
  form->addRow(QString(), targets_problem_);
  form->addRow(tr("Channel X sample:"), x_sample_);
  form->addRow(tr("Channel Y sample:"), y_sample_);
  form->addRow(tr("Spot list (.gal):"), file_row(gal_box_, {pick_gal_, clear_gal_}));
  form->addRow(tr("Background:"), background_);
  form->addRow(tr("Normalisation:"), normalisation_);
  form->addRow(tr("GenePix foreground:"), foreground_);
  // The eight column names in two columns of label and edit.
  auto* columns = new QGridLayout(columns_group_);
  for (std::size_t k = 0; k < std::size(kGenericColumns); ++k) {
    auto* label =
        new QLabel(QString::fromUtf8(generic_column_label(kGenericColumns[k])), columns_group_);
    label->setBuddy(column_edits_[k]);
    // Names fill the grid row by row: k = 5 gives row 2 and column 2, so its label sits in column
    // 2 and its edit in column 3.
    const int row = static_cast<int>(k / 2);
    const int column = static_cast<int>(k % 2) * 2;
    columns->addWidget(label, row, column);
    columns->addWidget(column_edits_[k], row, column + 1);
  }
  form->addRow(QString(), show_columns_);
  form->addRow(columns_group_);
  form->addRow(tr("Data file to write:"), file_row(output_box_, {pick_output_}));

  // Abort takes Close's place during an import: both sit in one cell.
  auto* close_place = new QGridLayout;
  close_place->setContentsMargins(0, 0, 0, 0);
  // Only one of the two is visible at a time, so the row of buttons does not shift when they swap.
  close_place->addWidget(close_, 0, 0);
  close_place->addWidget(abort_, 0, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(import_);
  buttons->addLayout(close_place);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("choices_scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area takes ownership of choices, which was created without a parent.
  scroll->setWidget(choices);
  // The horizontal scroll bar is off, so anything narrower would cut the form with no way to reach
  // the rest. The vertical bar's width is added because it takes room from the contents when it
  // appears. The form must be filled before it is measured.
  scroll->setMinimumWidth(choices->sizeHint().width() +
                          scroll->verticalScrollBar()->sizeHint().width());

  auto* window = new QVBoxLayout(this);
  window->addWidget(scroll, 3);
  window->addWidget(log_box_, 1);
  window->addWidget(status_);
  window->addWidget(progress_);
  window->addLayout(buttons);
}

void ImportDialog::connect_controls() {
  connect(pick_targets_, &QPushButton::clicked, this, [this] {
    logic_.pick_targets(
        picker_.choose_open(import_file_request(ImportFile::kTargets, logic_.settings())));
    show_settings();
  });
  connect(pick_gal_, &QPushButton::clicked, this, [this] {
    const std::string path =
        picker_.choose_open(import_file_request(ImportFile::kSpotList, logic_.settings()));
    // A cancelled picker returns an empty path, the same value that Clear passes on purpose, so it
    // is dropped here to keep the current spot list.
    if (!path.empty()) logic_.pick_gal(path);
    show_settings();
  });
  connect(clear_gal_, &QPushButton::clicked, this, [this] {
    logic_.pick_gal("");
    show_settings();
  });
  connect(pick_output_, &QPushButton::clicked, this, [this] {
    logic_.pick_output(
        picker_.choose_save(import_file_request(ImportFile::kOutput, logic_.settings())));
    show_settings();
  });
  // activated fires for the user's choices only, not for changes made by the program, so
  // show_settings can refill this list from inside the handler without calling it again. The
  // refill is needed because the Y list leaves out the X sample.
  connect(x_sample_, &QComboBox::activated, this, [this](int index) {
    logic_.choose_x_sample(x_sample_->itemData(index).toString().toStdString());
    show_settings();
  });
  connect(y_sample_, &QComboBox::activated, this, [this](int index) {
    logic_.choose_y_sample(y_sample_->itemData(index).toString().toStdString());
    show_settings();
  });
  // This list and the next two already show what was chosen, so their handlers skip show_settings.
  connect(background_, &QComboBox::activated, this, [this](int index) {
    logic_.choose_background(static_cast<Background>(background_->itemData(index).toInt()));
  });
  connect(normalisation_, &QComboBox::activated, this, [this](int index) {
    logic_.choose_normalisation(
        static_cast<Normalisation>(normalisation_->itemData(index).toInt()));
  });
  connect(foreground_, &QComboBox::activated, this, [this](int index) {
    logic_.choose_genepix_foreground(
        static_cast<GenepixForeground>(foreground_->itemData(index).toInt()));
  });
  connect(show_columns_, &QPushButton::toggled, columns_group_, &QWidget::setVisible);
  for (std::size_t k = 0; k < std::size(kGenericColumns); ++k)
    connect(column_edits_[k], &QLineEdit::editingFinished, this, [this, k] {
      // The edit is then refilled from the settings, so it shows the name that the logic holds
      // rather than the text as typed.
      logic_.name_generic_column(kGenericColumns[k], column_edits_[k]->text().toStdString());
      column_edits_[k]->setText(
          QString::fromStdString(generic_column_of(logic_.settings().columns, kGenericColumns[k])));
    });
  connect(import_, &QPushButton::clicked, this, &ImportDialog::start_import);
  connect(close_, &QPushButton::clicked, this, &ImportDialog::reject);
  connect(abort_, &QPushButton::clicked, this, &ImportDialog::abort_import);
}

// Rebuilds everything shown from logic_, so a handler need not know which other controls its
// change affects. It runs on the window's thread.
void ImportDialog::show_settings() {
  const ImportSettings& settings = logic_.settings();
  targets_box_->setPlainText(path_to_qt(settings.targets_file));
  targets_problem_->setText(QString::fromStdString(logic_.targets_problem()));
  targets_problem_->setVisible(!logic_.targets_problem().empty());
  x_sample_->clear();
  y_sample_->clear();
  // The first entry carries empty data and stands for no particular sample.
  y_sample_->addItem(QString::fromUtf8(kOtherSampleChoice), QString());
  for (const std::string& sample : logic_.samples()) {
    const QString text = QString::fromStdString(sample);
    x_sample_->addItem(text, text);
    // A sample cannot be both channels. With samples A, B and C and B as X, the Y list holds the
    // first entry, A and C.
    if (sample != settings.x_sample) y_sample_->addItem(text, text);
  }
  x_sample_->setCurrentIndex(x_sample_->findData(QString::fromStdString(settings.x_sample)));
  // A Y sample that is not in the list gives -1, raised to 0 here so that the first entry is
  // selected. X has no such entry and stays blank instead.
  y_sample_->setCurrentIndex(
      std::max(0, y_sample_->findData(QString::fromStdString(settings.y_sample))));
  gal_box_->setPlainText(path_to_qt(settings.gal_file));
  clear_gal_->setEnabled(!settings.gal_file.empty());
  select(background_, static_cast<int>(settings.background));
  select(normalisation_, static_cast<int>(settings.normalisation));
  select(foreground_, static_cast<int>(settings.genepix_foreground));
  for (std::size_t k = 0; k < std::size(kGenericColumns); ++k)
    column_edits_[k]->setText(
        QString::fromStdString(generic_column_of(settings.columns, kGenericColumns[k])));
  output_box_->setPlainText(path_to_qt(settings.output_file));
  // Import stays disabled while a worker exists, even when the settings are complete.
  import_->setEnabled(logic_.can_import() && !worker_.joinable());
}

void ImportDialog::start_import() {
  // Assigning to a std::thread that is still joinable would end the program, so a second start
  // must not get past this line.
  if (worker_.joinable() || !logic_.can_import()) return;
  save_import_settings(logic_.settings());
  // A stop left over from an earlier import would make abort_import return at once, leaving the
  // new import without a working Abort.
  clear_stop();
  log_.clear();
  log_box_->clear();
  status_->clear();
  // Freezing the choices keeps the settings in logic_ equal to the worker's copy, and
  // finish_import relies on that when it reads the output file's name. Disabling columns_group_
  // disables the edits inside it as well.
  for (QWidget* control : std::initializer_list<QWidget*>{
           import_, close_, pick_targets_, pick_gal_, clear_gal_, pick_output_, x_sample_,
           y_sample_, background_, normalisation_, foreground_, columns_group_})
    control->setEnabled(false);
  close_->hide();
  abort_->setEnabled(true);
  abort_->show();
  progress_->setRange(0, 0);  // busy: the import steps once per slide, not known beforehand
  // The worker gets its own copy, so it never reads logic_ from another thread.
  const ImportSettings settings = logic_.settings();
  // Set before the thread exists, so that even its first status text is marked as belonging to an
  // import.
  importing_.store(true);
  worker_ = std::thread([this, settings] {
    const bool written = run_import(*this, settings);
    // Queued because finish_import touches controls and joins the worker, which a thread cannot do
    // to itself. Queued calls run in the order they were posted, so texts the worker reported
    // earlier are shown first.
    QMetaObject::invokeMethod(
        this, [this, written] { finish_import(written); }, Qt::QueuedConnection);
  });
}

void ImportDialog::abort_import() {
  // With no import running there is nothing to stop, and a repeated request would only set the
  // status again.
  if (!worker_.joinable() || stop_requested()) return;
  request_stop();
  // Said after the reporter's own word, which is queued before it.
  set_status(kImportStoppingText);
  // The controls come back only in finish_import, once the worker has noticed the request and
  // returned.
  abort_->setEnabled(false);
}

void ImportDialog::finish_import(bool written) {
  // Hardly waits, since queuing this call was the worker's last act. It has to come before
  // show_settings, which keeps Import disabled while worker_ is joinable.
  worker_.join();
  // From here on, status texts of this import that are still queued are discarded.
  importing_.store(false);
  // An Abort that came after the file was written leaves the import a success.
  const bool succeeded = written;
  const bool aborted = !written && stop_reason().cause == StopCause::kAborted;
  if (succeeded) imported_file_ = logic_.settings().output_file;
  abort_->hide();
  close_->show();
  progress_->setRange(0, 1);
  progress_->setValue(succeeded ? 1 : 0);
  // import_ and clear_gal_ are left out because their state depends on the settings; show_settings
  // decides it below.
  for (QWidget* control : std::initializer_list<QWidget*>{
           close_, pick_targets_, pick_gal_, pick_output_, x_sample_, y_sample_, background_,
           normalisation_, foreground_, columns_group_})
    control->setEnabled(true);
  show_settings();
  // After a success neither branch applies, and the last status of the import stays in view.
  if (aborted) {
    status_->setText(QString::fromUtf8(kImportAbortedText));
  } else if (!succeeded) {
    status_->setText(tr("The import failed; the log says why."));
  }
  emit import_finished(succeeded);
  // Carries out the close that closeEvent put off. Listeners have had the signal by then, and the
  // flag is cleared so that a later import in the same dialog does not close it.
  if (close_after_import_) {
    close_after_import_ = false;
    QDialog::reject();
  }
}

// May be called from the worker, so it only prepares the text and queues the rest. The first line
// is dropped: "Import\nReading" shows "Reading". Without a line break find returns npos, npos + 1
// wraps to 0 and the whole text is kept. importing_ is read here, at the time of the call, and
// again when the queued part runs.
void ImportDialog::show_status(const std::string& full_text) {
  // A text of an import that arrives after the import has ended (an Abort pressed as it ended)
  // would hide its outcome.
  QMetaObject::invokeMethod(
      this,
      [this, text = display_text(full_text.substr(full_text.find('\n') + 1)),
       during_import = importing_.load()] {
        if (during_import && !importing_.load()) return;
        status_->setText(text);
      },
      Qt::QueuedConnection);
}

// log_ is changed only in the window's thread, so it needs no lock. The box is refilled from the
// whole log instead of being appended to, because display_text trims the ends: line breaks between
// two pieces survive, and a "\r\n" split across them is still recognised.
void ImportDialog::append_verbose(const std::string& text) {
  QMetaObject::invokeMethod(
      this,
      [this, text] {
        log_ += text;
        log_box_->setPlainText(display_text(log_));
        // Follows the newest line, as replacing the text moves the view back to the top.
        log_box_->verticalScrollBar()->setValue(log_box_->verticalScrollBar()->maximum());
      },
      Qt::QueuedConnection);
}

// The busy bar shows no count, so there are no steps to draw or reset.
void ImportDialog::step_progress() {}
void ImportDialog::reset_progress() {}

void ImportDialog::reject() {
  // Escape during an import stops it; the dialog stays to show that it did.
  if (worker_.joinable()) {
    abort_import();
    return;
  }
  QDialog::reject();
}

void ImportDialog::closeEvent(QCloseEvent* event) {
  // The worker writes into the dialog until it returns, so the dialog closes once it has.
  if (worker_.joinable()) {
    // Without this the window would close while the worker still uses it.
    event->ignore();
    // Set even if a stop is already under way, when abort_import returns early: closing after
    // pressing Abort still takes effect.
    close_after_import_ = true;
    abort_import();
    return;
  }
  QDialog::closeEvent(event);
}
