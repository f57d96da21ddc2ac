#pragma once

#include <atomic>
#include <semaphore>
#include <string>

#include "ui/import_dialog.h"

// Holds the import's worker at its first log line (the targets table's) until released.
class HeldImportDialog : public ImportDialog {
 public:
  using ImportDialog::ImportDialog;
  void append_verbose(const std::string& text) override {
    ImportDialog::append_verbose(text);
    if (!held_once_.exchange(true)) release_.acquire();
  }
  void release() { release_.release(); }

 private:
  std::atomic<bool> held_once_{false};
  std::binary_semaphore release_{0};
};
