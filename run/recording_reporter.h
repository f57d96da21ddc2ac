#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "run/status_reporter.h"

// A reporter that keeps everything it is told, for tests and for front ends that show the
// texts later. Safe to read from another thread while a run writes to it.
class RecordingReporter : public StatusReporter {
 public:
  void append_verbose(const std::string& text) override {
    std::lock_guard lock(mutex_);
    verbose_log_ += text;
  }
  void step_progress() override {
    std::lock_guard lock(mutex_);
    ++progress_;
    ++progress_steps_total_;
  }
  void reset_progress() override {
    std::lock_guard lock(mutex_);
    progress_ = 0;
  }
  void show_verbose() override {
    std::lock_guard lock(mutex_);
    verbose_visible_ = true;
  }

  std::string status() const {
    std::lock_guard lock(mutex_);
    return status_;
  }
  std::vector<std::string> status_history() const {
    std::lock_guard lock(mutex_);
    return status_history_;
  }
  std::string verbose_log() const {
    std::lock_guard lock(mutex_);
    return verbose_log_;
  }
  int progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
  }
  int progress_steps_total() const {
    std::lock_guard lock(mutex_);
    return progress_steps_total_;
  }
  bool verbose_visible() const {
    std::lock_guard lock(mutex_);
    return verbose_visible_;
  }

 protected:
  void show_status(const std::string& full_text) override {
    std::lock_guard lock(mutex_);
    status_ = full_text;
    status_history_.push_back(full_text);
  }

 private:
  mutable std::mutex mutex_;
  std::string status_;
  std::vector<std::string> status_history_;
  std::string verbose_log_;
  int progress_ = 0;
  int progress_steps_total_ = 0;
  bool verbose_visible_ = false;
};
