/*
 * Decodes file-system paths into displayable text and builds read-only text boxes, each owned by
 * the parent it is given.
 */
#include "ui/text_boxes.h"

#include <QByteArray>
#include <QFile>
#include <QPlainTextEdit>

QString path_to_qt(const std::string& path) {
  // decodeName uses the file system's encoding; QString::fromStdString would always read the bytes
  // as UTF-8.
  return QFile::decodeName(QByteArray::fromStdString(path));
}

QPlainTextEdit* make_read_only_box(const char* name, QWidget* parent) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  box->setTabChangesFocus(true);
  box->setFocusPolicy(Qt::StrongFocus);
  // Paths have no blanks to break at.
  box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return box;
}
