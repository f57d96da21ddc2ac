#pragma once

#include <string>
#include <vector>

// What the desktop program keeps between sessions: the folder of the file last picked and the
// five data files last used, newest first. Kept with QSettings for the organisation "orlo-duk"
// and the application "orlo-duk-gui" (on Linux ~/.config/orlo-duk/orlo-duk-gui.conf); written
// only when the user picks a file, read when the window opens.
class WindowSettings {
 public:
  std::string last_folder() const;
  // The folder of `path` becomes the last folder.
  void remember_folder_of(const std::string& path);

  std::vector<std::string> recent_data_files() const;
  // `path` goes to the front of the recent data files, and its folder becomes the last folder.
  void remember_data_file(const std::string& path);
};
