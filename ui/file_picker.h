#pragma once

#include <string>

// The file pickers of the two dialogs, behind an interface so that tests can answer them.
// Both return the full path that the user chose, or an empty text when the user cancelled.
class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // An existing file: no initial name, no default extension, no file type filter.
  virtual std::string open_file() = 0;
  // A file to write, starting from initial_name: no default extension, no file type filter.
  virtual std::string save_file(const std::string& initial_name) = 0;
};
