/*
 * Reads and writes the remembered folder and file list through a short-lived QSettings object per
 * access, so nothing is cached between calls. Paths are decoded to QString for storage and encoded
 * back to file-system bytes on reading.
 */
#include "ui/window_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "ui/recent_files.h"

namespace {

constexpr const char* kLastFolderKey = "files/last_folder";
constexpr const char* kRecentDataFilesKey = "files/recent_data_files";

QSettings stored() {
  // QSettings cannot be copied; C++17 builds this temporary directly in the caller.
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, "orlo-duk", "orlo-duk-gui");
}

QString from_path(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string to_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

std::string WindowSettings::last_folder() const {
  // A key never written gives an empty string.
  return to_path(stored().value(kLastFolderKey).toString());
}

void WindowSettings::remember_folder_of(const std::string& path) {
  if (path.empty()) return;
  stored().setValue(kLastFolderKey, QFileInfo(from_path(path)).absolutePath());
}

std::vector<std::string> WindowSettings::recent_data_files() const {
  // Stored newest first; a hand-edited list is cut to size and cleared of repeats.
  std::vector<std::string> recent;
  const QStringList stored_list = stored().value(kRecentDataFilesKey).toStringList();
  // Each insertion goes to the front, so the walk starts at the oldest: stored A, B, C is added as
  // C, B, A and comes out A, B, C.
  for (auto it = stored_list.rbegin(); it != stored_list.rend(); ++it) {
    recent = with_recent_file(std::move(recent), to_path(*it));
  }
  return recent;
}

void WindowSettings::remember_data_file(const std::string& path) {
  if (path.empty()) return;
  QStringList list;
  for (const std::string& recent : with_recent_file(recent_data_files(), path)) {
    list << from_path(recent);
  }
  QSettings settings = stored();
  settings.setValue(kRecentDataFilesKey, list);
  settings.setValue(kLastFolderKey, QFileInfo(from_path(path)).absolutePath());
}
