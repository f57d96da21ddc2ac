#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "ui/file_opener.h"
#include "ui/text_boxes.h"

bool DesktopFileOpener::open(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path_to_qt(path)));
}

bool DesktopFileOpener::show_in_folder(const std::string& path) {
  const QFileInfo file(path_to_qt(path));
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}
