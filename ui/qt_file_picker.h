#pragma once

#include "ui/file_picker.h"

// The system's file pickers, opened over whichever window is active when they are asked for.
class QtFilePicker : public FilePicker {
 public:
  std::string open_file() override;
  std::string save_file(const std::string& initial_name) override;
  std::string choose_open(const FileRequest& request) override;
  std::string choose_save(const FileRequest& request) override;
};
