/*
 * Hands local paths to the desktop as file URLs; for a folder, the file's path is made absolute
 * and its last part dropped.
 */
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "ui/file_opener.h"
#include "ui/results_text.h"

bool DesktopFileOpener::open(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(qt_path(path)));
}

bool DesktopFileOpener::show_in_folder(const std::string& path) {
  const QFileInfo file(qt_path(path));
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}
