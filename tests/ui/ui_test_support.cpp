#include "ui_test_support.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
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

// Goes through open_file, so a titled request also raises open_calls and uses up an answer from
// the same queue.
std::string FakeFilePicker::choose_open(const FileRequest& request) {
  requests.push_back(request);
  return open_file();
}

std::string FakeFilePicker::choose_save(const FileRequest& request) {
  requests.push_back(request);
  return save_file(request.initial_name);
}

bool FakeUserMessages::ask(const std::string& title, const std::string& question) {
  (void)title;
  questions.push_back(question);
  if (answers.empty()) return false;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

void FakeUserMessages::tell(const std::string& title, const std::string& message) {
  (void)title;
  notices.push_back(message);
}

UrlRecorder::UrlRecorder(const QString& scheme) : scheme_(scheme) {
  // Qt calls the handler by its name, so "open" must remain a slot that takes a QUrl. The
  // registration holds for the whole process, which is why the destructor withdraws it.
  QDesktopServices::setUrlHandler(scheme_, this, "open");
}

UrlRecorder::~UrlRecorder() { QDesktopServices::unsetUrlHandler(scheme_); }

void UrlRecorder::open(const QUrl& url) { opened.push_back(url); }

bool wait_until(const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The condition is tested before the clock, so one that already holds returns true without
  // handling events, and one met during the last wait still counts.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QTest::qWait(1);
  }
  return true;
}

namespace {

// Polls until a modal widget is active, rearming a 10 ms timer each time; the shared pointer keeps
// the callback alive from one attempt to the next.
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
  // Only the pointer is compared here, since drive may have closed or destroyed the dialog; it is
  // used again only if it is still the active modal.
  if (QApplication::activeModalWidget() == modal) {
    ADD_FAILURE() << "the modal dialog was left open";
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  }
}

}  // namespace

void when_modal_opens(std::function<void(QWidget* modal)> drive) {
  auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(drive));
  // The zero timer cannot fire before control returns to an event loop, normally the one the
  // dialog starts. With 200 retries of 10 ms, the wait lasts about two seconds before the test
  // fails.
  QTimer::singleShot(0, [shared] { drive_when_open(shared, 200); });
}

void write_gene_file(const std::string& path) {
  // Drawn from the error model itself, so that ORLO has a fit to find: 10 % multiplicative
  // error correlated 0.8 between the channels, plus an additive error of 20. A fixed linear
  // congruential generator and the sum of twelve uniforms keep it the same on every run; the
  // values are rounded to integers so that writing them needs no decimal point.
  std::uint32_t state = 12345;
  const auto uniform = [&state] {
    // Unsigned 32-bit arithmetic wraps modulo 2^32, and dividing by 2^32 then gives a value from 0
    // up to but not including 1.
    state = state * 1664525u + 1013904223u;
    return state / 4294967296.0;
  };
  const auto normal = [&uniform] {
    // Twelve uniforms have mean 6 and variance 1, so starting at -6 gives mean 0 and variance 1.
    double sum = -6.0;
    for (int k = 0; k < 12; ++k) sum += uniform();
    return sum;
  };
  std::string text = "ID Name X0 Y0 X1 Y1 X2 Y2\n";
  constexpr int kGenes = 60;
  constexpr int kReplicates = 3;
  for (int i = 0; i < kGenes; ++i) {
    const double mean_x = 100.0 * std::pow(1.1, i);
    // Genes 3, 13, 23 and so on up to 53 are the changed ones, six of the 60.
    const double mean_y = i % 10 == 3 ? 2 * mean_x : mean_x;
    char line[200];
    std::snprintf(line, sizeof line, "g%03d n%03d", i, i);
    text += line;
    for (int j = 0; j < kReplicates; ++j) {
      const double eps_x = normal();
      // The weights keep the variance at 1, as 0.64 + 0.36 = 1, and make the correlation 0.8. No
      // statement here draws more than one normal, so the order of draws does not hang on
      // evaluation order.
      const double eps_y = 0.8 * eps_x + 0.6 * normal();
      const long x = std::lround(mean_x * (1 + 0.1 * eps_x) + 20 * normal());
      const long y = std::lround(mean_y * (1 + 0.1 * eps_y) + 20 * normal());
      // At the lowest mean, 100, the additive error can push a value below zero; the floor of 1
      // keeps all intensities positive.
      std::snprintf(line, sizeof line, " %ld %ld", std::max(x, 1L), std::max(y, 1L));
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
