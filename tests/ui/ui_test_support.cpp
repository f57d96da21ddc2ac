#include "ui_test_support.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>

#include "support/test_files.h"

std::string FakeFilePicker::open_file() {
  ++open_calls;
  if (open_answers.empty()) return {};
  std::string answer = open_answers.front();
  open_answers.pop_front();
  return answer;
}

std::string FakeFilePicker::save_file(const std::string& initial_name) {
  save_initial_names.push_back(initial_name);
  if (save_answers.empty()) return {};
  std::string answer = save_answers.front();
  save_answers.pop_front();
  return answer;
}

UrlRecorder::UrlRecorder(const QString& scheme) : scheme_(scheme) {
  QDesktopServices::setUrlHandler(scheme_, this, "open");
}

UrlRecorder::~UrlRecorder() { QDesktopServices::unsetUrlHandler(scheme_); }

void UrlRecorder::open(const QUrl& url) { opened.push_back(url); }

bool wait_until(const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QTest::qWait(1);
  }
  return true;
}

namespace {

void drive_when_open(std::shared_ptr<std::function<void(QWidget*)>> drive, int attempts_left) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) {
    if (attempts_left > 0) {
      QTimer::singleShot(10, [drive, attempts_left] { drive_when_open(drive, attempts_left - 1); });
    } else {
      ADD_FAILURE() << "no modal dialog opened";
    }
    return;
  }
  (*drive)(modal);
  if (QApplication::activeModalWidget() == modal) {
    ADD_FAILURE() << "the modal dialog was left open";
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  }
}

}  // namespace

void when_modal_opens(std::function<void(QWidget* modal)> drive) {
  auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(drive));
  QTimer::singleShot(0, [shared] { drive_when_open(shared, 200); });
}

void write_gene_file(const std::string& path) {
  std::string text = "ID Name X0 Y0 X1 Y1 X2 Y2\n";
  constexpr int kGenes = 60;
  constexpr int kReplicates = 3;
  for (int i = 0; i < kGenes; ++i) {
    const int mean_x = 80 + (i * 37) % 900 + i * i;
    const int mean_y = i % 10 == 3 ? 2 * mean_x : mean_x;
    char line[200];
    std::snprintf(line, sizeof line, "g%03d n%03d", i, i);
    text += line;
    for (int j = 0; j < kReplicates; ++j) {
      // A multiplicative part of up to 10 % and an additive part of up to 15.
      const int spread_x = (i * 7 + j * 13) % 11 - 5;
      const int spread_y = (i * 5 + j * 11 + 3) % 11 - 5;
      const int x = mean_x + mean_x * spread_x / 50 + ((i + 3 * j) % 7 - 3) * 5;
      const int y = mean_y + mean_y * spread_y / 50 + ((2 * i + j) % 7 - 3) * 5;
      std::snprintf(line, sizeof line, " %d %d", x, y);
      text += line;
    }
    text += "\n";
  }
  write_file(path, text);
}

RunFiles run_files(const std::string& directory) {
  const std::string base = directory + "/genes";
  return {base + ".txt", base + ".mod", base + ".sig", base + ".txt.evolution"};
}

bool engines_not_built(const std::string& verbose_log) {
  return verbose_log.find("not built yet") != std::string::npos;
}
