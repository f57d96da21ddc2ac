#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

// A path as the file system names it, shown as text (the results window's own, so that it
// needs nothing of the main window's library).
inline QString qt_path(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}
