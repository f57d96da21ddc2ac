#pragma once

#include <string>

// Opening a file with the desktop's program for it, and showing its folder, behind an interface
// so that tests can answer it. Each returns false when the desktop could not do it.
class FileOpener {
 public:
  virtual ~FileOpener() = default;
  virtual bool open(const std::string& path) = 0;
  virtual bool show_in_folder(const std::string& path) = 0;
};

// The desktop's own: QDesktopServices. Showing a file's folder opens the folder; desktops offer
// no common way to select the file in it.
class DesktopFileOpener : public FileOpener {
 public:
  bool open(const std::string& path) override;
  bool show_in_folder(const std::string& path) override;
};
