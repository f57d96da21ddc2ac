// The main window's file names: the pickers, typed and pasted names, a dropped data file, the
// recent data files and the saved log.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <fstream>

#include "ui/file_picker.h"
#include "ui/main_dialog.h"
#include "ui/run_log.h"
#include "ui/text_boxes.h"
#include "ui/user_messages.h"

namespace {

// The one local file that a drag carries, or an empty text.
std::string dragged_file(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  if (!url.isLocalFile()) return {};
  return QFile::encodeName(url.toLocalFile()).toStdString();
}

}  // namespace

void MainDialog::show_names() {
  // Written by the window, not typed: the edit handlers leave these changes alone.
  showing_names_ = true;
  const auto show = [](QPlainTextEdit* box, const std::string& name) {
    if (box->toPlainText() != path_to_qt(name)) box->setPlainText(path_to_qt(name));
  };
  show(data_file_box_, settings_.data_file);
  show(model_file_box_, settings_.model_file);
  show(output_file_box_, settings_.output_file);
  showing_names_ = false;
}

void MainDialog::update_execute() { execute_->setEnabled(update_execute_enabled(settings_)); }

void MainDialog::connect_name_boxes() {
  for (QPlainTextEdit* box : {data_file_box_, model_file_box_, output_file_box_}) {
    connect(box, &QPlainTextEdit::textChanged, this, [this, box] { name_box_edited(box); });
  }
}

void MainDialog::name_box_edited(QPlainTextEdit* box) {
  if (showing_names_) return;
  const std::string path = typed_path(QFile::encodeName(box->toPlainText()).toStdString());
  if (box == data_file_box_) {
    // A typed data file proposes the other two names as a picked one does.
    pick_data_file(settings_, path);
  } else if (box == model_file_box_) {
    settings_.model_file = path;
  } else {
    settings_.output_file = path;
  }
  // A pasted line end or "file://" address is shown as the path it stands for.
  const bool cleaned = box->toPlainText() != path_to_qt(path);
  show_names();
  if (cleaned) box->moveCursor(QTextCursor::End);
  update_execute();
}

void MainDialog::choose_data_file(const std::string& path) {
  pick_data_file(settings_, path);
  show_names();
  update_execute();
  if (path.empty()) return;
  window_settings_.remember_data_file(path);
  refresh_recent_menu();
}

void MainDialog::find_file() {
  choose_data_file(picker_->choose_open(data_file_request(window_settings_.last_folder())));
}

void MainDialog::save_model_as() {
  const std::string path = picker_->choose_save(model_file_request(settings_.model_file));
  pick_model_file(settings_, path);
  window_settings_.remember_folder_of(path);
  show_names();
  update_execute();
}

void MainDialog::save_output_as() {
  const std::string path = picker_->choose_save(output_file_request(settings_.output_file));
  pick_output_file(settings_, path);
  window_settings_.remember_folder_of(path);
  show_names();
  update_execute();
}

void MainDialog::save_log() {
  const std::string path = picker_->choose_save(
      log_file_request(window_settings_.last_folder(), settings_.data_base_name));
  if (path.empty()) return;
  window_settings_.remember_folder_of(path);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << log_file_text(verbose_log_);
  file.close();
  if (!file) messages_->tell("Save the log", "The log could not be written to " + path + ".");
}

void MainDialog::refresh_recent_menu() {
  recent_menu_->clear();
  const std::vector<std::string> recent = window_settings_.recent_data_files();
  for (const std::string& path : recent) {
    QAction* entry = recent_menu_->addAction(path_to_qt(path));
    connect(entry, &QAction::triggered, this, [this, path] { choose_data_file(path); });
  }
  recent_files_->setEnabled(!recent.empty() && !run_active_);
}

void MainDialog::dragEnterEvent(QDragEnterEvent* event) {
  if (!run_active() && !dragged_file(event->mimeData()).empty()) event->acceptProposedAction();
}

void MainDialog::dropEvent(QDropEvent* event) {
  const std::string path = dragged_file(event->mimeData());
  if (run_active() || path.empty()) return;
  event->acceptProposedAction();
  choose_data_file(path);
}
