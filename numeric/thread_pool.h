#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "numeric/function_ref.h"

// The number of cores this process may run on (its CPU affinity mask), at least 1.
int usable_core_count();

// A fixed team of threads that runs one body over the indices 0..count-1, split into contiguous
// ranges in index order, one range per thread. The calling thread runs the first range itself and
// the other threads the rest; the call returns when every range is done. Threads sleep on a
// condition variable between jobs and the caller sleeps until the last range reports back: no
// thread ever spins, so a busy machine only delays the work.
//
// Failures: an exception thrown by a body ends that range (for_each_index: at that index; the
// other ranges stop at their next index beyond the first failure). When all ranges have ended,
// the exception of the lowest failing index is rethrown on the calling thread, so the caller
// sees the failure that a loop from 0 upwards would have met first.
//
// One job at a time: a body must not start another job on the same pool.
class ThreadPool {
 public:
  // thread_count >= 1; thread_count - 1 threads are started and wait for work.
  explicit ThreadPool(int thread_count);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int thread_count() const { return thread_count_; }

  // The range [begin, end) of range `range` when `count` indices are split over `ranges`.
  static int range_begin(int count, int ranges, int range);

  // body(begin, end, worker) once per non-empty range, worker 0..thread_count()-1 naming the
  // thread (and so the scratch state it may use). Worker 0 is the calling thread and gets the
  // first range.
  void for_each_range(int count, FunctionRef<void(int begin, int end, int worker)> body);

  // body(i, worker) for every index i in [0, count), each exactly once.
  void for_each_index(int count, FunctionRef<void(int i, int worker)> body);

  // After for_each_index has thrown: the index whose failure it rethrew. Every index below it
  // has run to its end; indices above it may or may not have run.
  int failed_index() const { return failed_index_; }

 private:
  void worker_loop(int worker);
  void run_range(int worker);

  int thread_count_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable work_done_;
  long generation_ = 0;  // counts jobs; a thread runs each generation once
  int pending_ = 0;      // ranges of the current job not yet finished by the other threads
  bool stopping_ = false;

  // The current job, valid while a for_each_range call runs.
  int count_ = 0;
  int ranges_ = 0;
  FunctionRef<void(int, int, int)> body_;
  std::vector<std::exception_ptr> failures_;  // per range
  int failed_index_ = -1;
};
