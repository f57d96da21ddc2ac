#include "numeric/thread_pool.h"

#include <sched.h>

#include <atomic>
#include <cassert>
#include <climits>

int usable_core_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? static_cast<int>(hardware) : 1;
}

ThreadPool::ThreadPool(int thread_count) : thread_count_(thread_count) {
  assert(thread_count >= 1);
  failures_.resize(thread_count_);
  threads_.reserve(thread_count_ - 1);
  for (int worker = 1; worker < thread_count_; ++worker) {
    threads_.emplace_back([this, worker] { worker_loop(worker); });
  }
}

ThreadPool::~ThreadPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

int ThreadPool::range_begin(int count, int ranges, int range) {
  return static_cast<int>(static_cast<long long>(count) * range / ranges);
}

void ThreadPool::run_range(int worker) {
  if (worker >= ranges_) return;
  const int begin = range_begin(count_, ranges_, worker);
  const int end = range_begin(count_, ranges_, worker + 1);
  try {
    body_(begin, end, worker);
  } catch (...) {
    failures_[worker] = std::current_exception();
  }
}

void ThreadPool::worker_loop(int worker) {
  long seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
    }
    run_range(worker);
    bool last = false;
    {
      const std::lock_guard lock(mutex_);
      last = --pending_ == 0;
    }
    if (last) work_done_.notify_one();
  }
}

void ThreadPool::for_each_range(int count, FunctionRef<void(int, int, int)> body) {
  if (count <= 0) return;
  const int ranges = count < thread_count_ ? count : thread_count_;
  if (ranges == 1) {  // nothing to share: no hand-over at all
    body(0, count, 0);
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    count_ = count;
    ranges_ = ranges;
    body_ = body;
    for (std::exception_ptr& failure : failures_) failure = nullptr;
    pending_ = thread_count_ - 1;
    ++generation_;
  }
  work_ready_.notify_all();
  run_range(0);
  {
    std::unique_lock lock(mutex_);
    work_done_.wait(lock, [&] { return pending_ == 0; });
    body_ = {};
  }
  // Ranges are in index order, so the first failing range holds the lowest failing index.
  for (const std::exception_ptr& failure : failures_) {
    if (failure) std::rethrow_exception(failure);
  }
}

void ThreadPool::for_each_index(int count, FunctionRef<void(int, int)> body) {
  // The lowest index that failed so far: later indices of other ranges are skipped, earlier ones
  // still run, so that the failure rethrown is the one a loop from 0 upwards meets first.
  std::atomic<int> first_failure{INT_MAX};
  auto range_body = [&](int begin, int end, int worker) {
    for (int i = begin; i < end; ++i) {
      if (i > first_failure.load(std::memory_order_relaxed)) return;
      try {
        body(i, worker);
      } catch (...) {
        int expected = first_failure.load(std::memory_order_relaxed);
        while (i < expected && !first_failure.compare_exchange_weak(expected, i)) {
        }
        throw;
      }
    }
  };
  failed_index_ = -1;
  try {
    for_each_range(count, range_body);
  } catch (...) {
    failed_index_ = first_failure.load();
    throw;
  }
}
