#pragma once

#include <string>

// What a picker shows: its title, its file type filter ("Text files (*.txt);;All files (*)"),
// the folder it starts in and, for a save picker, the name it proposes.
struct FileRequest {
  std::string title;
  std::string filter;
  std::string folder;
  std::string initial_name;
  // A save picker asks before it replaces an existing file.
  bool confirm_overwrite = false;
};

// The file pickers of the two dialogs, behind an interface so that tests can answer them.
// Every picker returns the full path that the user chose, or an empty text when the user
// cancelled.
class FilePicker {
 public:
  virtual ~FilePicker() = default;
  // An existing file: no initial name, no default extension, no file type filter.
  virtual std::string open_file() = 0;
  // A file to write, starting from initial_name: no default extension, no file type filter.
  virtual std::string save_file(const std::string& initial_name) = 0;

  // The same, titled and filtered as `request` says. A picker that shows no titles answers them
  // as the plain pickers above.
  virtual std::string choose_open(const FileRequest& request) {
    (void)request;
    return open_file();
  }
  virtual std::string choose_save(const FileRequest& request) {
    return save_file(request.initial_name);
  }
};
