#include "ui/qt_file_picker.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>

namespace {

QWidget* picker_parent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

QString from_path(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string to_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The save picker starts from the proposed name; without one, in the folder of the request.
QString start_point(const FileRequest& request) {
  if (!request.initial_name.empty()) return from_path(request.initial_name);
  return from_path(request.folder);
}

}  // namespace

std::string QtFilePicker::open_file() {
  // The open dialog only returns files that exist.
  return to_path(QFileDialog::getOpenFileName(picker_parent()));
}

std::string QtFilePicker::save_file(const std::string& initial_name) {
  // No overwrite question: the window replaces the chosen extension by its own (".mod",
  // ".sig"), so the question would be about a file that is not the one written.
  return to_path(QFileDialog::getSaveFileName(picker_parent(), QString(), from_path(initial_name),
                                              QString(), nullptr,
                                              QFileDialog::DontConfirmOverwrite));
}

std::string QtFilePicker::choose_open(const FileRequest& request) {
  return to_path(QFileDialog::getOpenFileName(
      picker_parent(), QString::fromStdString(request.title), from_path(request.folder),
      QString::fromStdString(request.filter)));
}

std::string QtFilePicker::choose_save(const FileRequest& request) {
  const QFileDialog::Options options =
      request.confirm_overwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
  return to_path(QFileDialog::getSaveFileName(
      picker_parent(), QString::fromStdString(request.title), start_point(request),
      QString::fromStdString(request.filter), nullptr, options));
}
