#include <QGuiApplication>
#include <QPushButton>
#include <filesystem>

#include "ui/file_opener.h"
#include "ui/file_picker.h"
#include "ui/main_dialog.h"
#include "ui/results_requests.h"
#include "ui/results_sources.h"
#include "ui/results_window.h"

namespace {

void bring_up(QWidget& window) {
  window.show();
  // The offscreen platform of the tests has no window stack to raise in.
  if (QGuiApplication::platformName() == "offscreen") return;
  window.raise();
  window.activateWindow();
}

}  // namespace

void MainDialog::add_results_entry() {
  // The button sits beside About (see lay_out_top): always there, whichever engines are ticked.
  results_->setAutoDefault(false);
  results_->setToolTip("Show the genes and plots of a results table (.tsv) or DUK output (.sig)");
  connect(results_, &QPushButton::clicked, this, &MainDialog::open_results);
}

ResultsWindow& MainDialog::results_window() {
  if (!results_window_) {
    file_opener_ = std::make_unique<DesktopFileOpener>();
    results_window_ = std::make_unique<ResultsWindow>(*picker_, *file_opener_);
  }
  return *results_window_;
}

void MainDialog::set_file_opener(std::unique_ptr<FileOpener> opener) {
  results_window_.reset();
  file_opener_ = std::move(opener);
  results_window_ = std::make_unique<ResultsWindow>(*picker_, *file_opener_);
}

void MainDialog::open_results() {
  // Where the results of the names in the window would be.
  const std::string folder =
      settings_.output_file.empty()
          ? std::string()
          : std::filesystem::path(settings_.output_file).parent_path().string();
  const std::string path = picker_->choose_open(results_file_request(folder));
  if (path.empty()) return;
  ResultsWindow& window = results_window();
  window.show_sources(sources_of_file(path));
  bring_up(window);
}

void MainDialog::show_run_results() {
  // Only a run whose DUK ended well has results to show; a failure or Abort sets the stop flag.
  if (!settings_.run_duk || stop_requested()) return;
  ResultsWindow& window = results_window();
  window.show_sources(sources_after_run(settings_));
  bring_up(window);
}
