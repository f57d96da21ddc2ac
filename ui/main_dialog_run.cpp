// The main window as the reporter of a run: the run's start and end, the boxes the engines
// write, and the progress bar.
#include <QCheckBox>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QtMath>
#include <ctime>

#include "ui/main_dialog.h"
#include "ui/run_log.h"

namespace {

// The engines end their lines with "\r\n" (sometimes a lone "\r" or "\n"); the boxes show each
// as one line break.
QString display_text(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

template <class Work>
void MainDialog::on_window_thread(Work&& work) {
  if (QThread::currentThread() == thread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(
      this, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

void MainDialog::execute() {
  // One run at a time: Execute is dead from here until the run has ended, also before the
  // worker reaches its running state.
  if (run_active()) return;
  run_active_ = true;
  execute_->setEnabled(false);
  window_settings_.remember_data_file(settings_.data_file);
  // Each run's log starts with a header of its own, so that runs do not blur together.
  append_verbose(run_log_header(local_now(), settings_.data_file, verbose_log_.empty()));
  verbose_box_->show();
  run_progress_.emplace(settings_.run_orlo, settings_.run_duk);
  run_clock_.start();
  progress_->setFormat(QString::fromStdString(run_progress_->text(0)));
  progress_clock_->start();
  worker_ = start_run(*this, settings_, memory_, this);
}

void MainDialog::run_ended() {
  // The worker's last call: after it, it only leaves its thread, so it can be joined then.
  QMetaObject::invokeMethod(this, &MainDialog::finish_run, Qt::QueuedConnection);
}

void MainDialog::finish_run() {
  if (worker_.joinable()) worker_.join();
  run_active_ = false;
  progress_clock_->stop();
  run_progress_.reset();
  progress_->setFormat(QString());
  // The log shows every run's outcome, whichever engines ran.
  verbose_box_->show();
  save_log_->setEnabled(!verbose_log_.empty());
  refresh_recent_menu();
  if (!close_after_run_) show_run_results();
  if (close_after_run_) QDialog::reject();
}

void MainDialog::show_status(const std::string& full_text) {
  on_window_thread([&] {
    status_text_ = full_text;
    status_box_->setPlainText(display_text(full_text));
  });
}

void MainDialog::append_verbose(const std::string& text) {
  on_window_thread([&] {
    // Every message stands on a line of its own, also one that does not end its line.
    verbose_log_ += log_message(text);
    // The log's last line end starts no empty line of its own, so that the box, scrolled to its
    // end, shows the last message.
    QString shown = display_text(verbose_log_);
    if (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    verbose_box_->setPlainText(shown);
    verbose_box_->verticalScrollBar()->setValue(verbose_box_->verticalScrollBar()->maximum());
    save_log_->setEnabled(!run_active_ && !verbose_log_.empty());
  });
}

void MainDialog::step_progress() {
  on_window_thread([&] {
    // During a run from Execute the bar follows report_progress, which the engines send with
    // more to say than a step.
    if (run_progress_) return;
    progress_->setValue(qMin(progress_->value() + 1, kProgressMaximum));
  });
}

void MainDialog::reset_progress() {
  on_window_thread([&] { progress_->setValue(0); });
}

void MainDialog::show_verbose() {
  on_window_thread([&] { verbose_box_->show(); });
}

void MainDialog::report_progress(const ProgressReport& report) {
  // ORLO reports once per iteration and is shown at once, like its status; DUK reports every
  // gene, so its reports are handed over without waiting and only the latest is shown.
  if (report.engine == ProgressReport::Engine::kOrlo) {
    on_window_thread([&] { show_progress(report); });
    return;
  }
  bool post = false;
  {
    std::lock_guard lock(pending_mutex_);
    post = !pending_progress_.has_value();
    pending_progress_ = report;
  }
  if (post) {
    QMetaObject::invokeMethod(this, &MainDialog::show_pending_progress, Qt::QueuedConnection);
  }
}

void MainDialog::show_pending_progress() {
  std::optional<ProgressReport> report;
  {
    std::lock_guard lock(pending_mutex_);
    report.swap(pending_progress_);
  }
  if (report) show_progress(*report);
}

void MainDialog::show_progress(const ProgressReport& report) {
  if (!run_progress_) return;
  run_progress_->update(report, run_clock_.elapsed() / 1000.0);
  refresh_progress_text();
  progress_->setValue(qRound(run_progress_->fraction() * kProgressMaximum));
}

void MainDialog::refresh_progress_text() {
  if (!run_progress_) return;
  progress_->setFormat(QString::fromStdString(run_progress_->text(run_clock_.elapsed() / 1000.0)));
}

void MainDialog::enter_running_state() {
  on_window_thread([&] {
    apply(running_state_steps());
    // The names are the run's until it ends.
    for (QPlainTextEdit* box : {data_file_box_, model_file_box_, output_file_box_}) {
      box->setReadOnly(true);
    }
    recent_files_->setEnabled(false);
    save_log_->setEnabled(false);
    import_->setEnabled(false);
  });
}

void MainDialog::enter_idle_state() {
  on_window_thread([&] {
    apply(idle_state_steps());
    import_->setEnabled(true);
    for (QPlainTextEdit* box : {data_file_box_, model_file_box_, output_file_box_}) {
      box->setReadOnly(false);
    }
  });
}

void MainDialog::apply(const std::vector<ControlStep>& steps) {
  for (const ControlStep& step : steps) {
    QWidget* widget = control(step.control);
    switch (step.change) {
      case ControlChange::kEnable:
        widget->setEnabled(true);
        break;
      case ControlChange::kDisable:
        widget->setEnabled(false);
        break;
      case ControlChange::kShow:
        widget->show();
        break;
      case ControlChange::kHide:
        widget->hide();
        break;
    }
  }
}

QWidget* MainDialog::control(RunControl which) const {
  switch (which) {
    case RunControl::kRunOrlo:
      return run_orlo_;
    case RunControl::kRunDuk:
      return run_duk_;
    case RunControl::kExecute:
      return execute_;
    case RunControl::kOptions:
      return options_;
    case RunControl::kExit:
      return exit_;
    case RunControl::kAbort:
      return abort_;
    case RunControl::kFindFile:
      return find_file_;
    case RunControl::kSaveModel:
      return save_model_;
    case RunControl::kSaveOutput:
      return save_output_;
    case RunControl::kAbout:
      return about_;
  }
  return nullptr;
}
