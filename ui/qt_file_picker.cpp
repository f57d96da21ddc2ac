#include "ui/qt_file_picker.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>

namespace {

QWidget* picker_parent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

}  // namespace

std::string QtFilePicker::open_file() {
  // The open dialog only returns files that exist.
  const QString path = QFileDialog::getOpenFileName(picker_parent());
  return QFile::encodeName(path).toStdString();
}

std::string QtFilePicker::save_file(const std::string& initial_name) {
  // No overwrite question: the window replaces the chosen extension by its own (".mod",
  // ".sig"), so the question would be about a file that is not the one written.
  const QString path = QFileDialog::getSaveFileName(
      picker_parent(), QString(), QFile::decodeName(QByteArray::fromStdString(initial_name)),
      QString(), nullptr, QFileDialog::DontConfirmOverwrite);
  return QFile::encodeName(path).toStdString();
}
