#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "run/run_settings.h"
#include "ui/file_picker.h"
#include "ui/user_messages.h"

// Answers the dialogs' file pickers from queues that the test fills; an empty queue answers as a
// cancelled picker does.
class FakeFilePicker : public FilePicker {
 public:
  std::string open_file() override;
  std::string save_file(const std::string& initial_name) override;
  // Record what the titled pickers were asked, then answer from the same queues.
  std::string choose_open(const FileRequest& request) override;
  std::string choose_save(const FileRequest& request) override;

  std::vector<FileRequest> requests;
  std::deque<std::string> open_answers;
  std::deque<std::string> save_answers;
  int open_calls = 0;
  std::vector<std::string> save_initial_names;
};

// Answers the window's questions from a queue (an empty queue answers No) and keeps what was
// asked and told.
class FakeUserMessages : public UserMessages {
 public:
  bool ask(const std::string& title, const std::string& question) override;
  void tell(const std::string& title, const std::string& message) override;

  std::deque<bool> answers;
  std::vector<std::string> questions;
  std::vector<std::string> notices;
};

// Records the addresses that QDesktopServices is asked to open for one scheme, instead of
// opening them.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  explicit UrlRecorder(const QString& scheme);
  ~UrlRecorder() override;
  std::vector<QUrl> opened;

 public slots:
  void open(const QUrl& url);

 private:
  QString scheme_;
};

// Handles events until `done` answers true or timeout_ms have passed; returns `done()`.
bool wait_until(const std::function<bool()>& done, int timeout_ms = 30000);

// Runs `drive` on the modal dialog that the next statement opens, once its event loop runs.
// `drive` must close it. A dialog that is still open afterwards is rejected, so that a failing
// test cannot hang.
void when_modal_opens(std::function<void(QWidget* modal)> drive);

// The named child of `parent`, failing the test when it is missing.
template <class Widget>
Widget* child(QObject* parent, const char* name) {
  auto* found = parent->findChild<Widget*>(QString::fromUtf8(name));
  EXPECT_NE(found, nullptr) << "no child " << name;
  return found;
}

// A small expression data file: 60 genes with 3 replicate pairs each, the same bytes in every
// process and locale. Every tenth gene has a Y mean twice its X mean.
void write_gene_file(const std::string& path);

// The files of one full run in `directory`: genes.txt, and the names the window proposes for it.
struct RunFiles {
  std::string data;
  std::string model;
  std::string output;
  std::string evolution;
};
RunFiles run_files(const std::string& directory);

// Set in the environment of the child processes of the locale tests, which run the tests
// NumericLocaleChild.*; other runs leave those out.
inline constexpr const char* kLocaleChildVariable = "ORLO_DUK_LOCALE_CHILD";
