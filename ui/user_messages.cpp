/*
 * Shows modal boxes that hold the caller until the user answers, each placed over the window found
 * at that moment.
 */
#include "ui/user_messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QWidget* message_parent() {
  // An open modal dialog comes first, so that the new box is not stacked under it.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

}  // namespace

bool QtUserMessages::ask(const std::string& title, const std::string& question) {
  // No is the default button, and Escape also gives false.
  return QMessageBox::question(message_parent(), QString::fromStdString(title),
                               QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void QtUserMessages::tell(const std::string& title, const std::string& message) {
  QMessageBox::information(message_parent(), QString::fromStdString(title),
                           QString::fromStdString(message));
}
