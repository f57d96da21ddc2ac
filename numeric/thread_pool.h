#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "numeric/function_ref.h"

// The number of cores this process may run on (its CPU affinity mask), at least 1.
int usable_core_count();

// A fixed team of threads for per-gene work. A job is a number of blocks; threads take blocks in
// increasing order, one at a time, and the calling thread takes part, so a thread that wakes late
// only finds fewer blocks left. A thread that waits, for the next job or (the caller) for a block
// another thread is computing, watches for it a few tens of microseconds and then sleeps in the
// kernel (futex): the short watch spares the wake-up between the closely spaced jobs of a fit,
// and since it is bounded no thread holds a core long that the machine wants for other work. No
// lock is held while work is handed over, so a busy machine that pauses a thread only delays the
// work, never stops the others.
//
// Failures: an exception thrown by a block's body ends that block; blocks after the first failing
// one are skipped, blocks before it still run. When the job is over the exception of the first
// failing block (for for_each_index: of the lowest failing index) is rethrown on the calling
// thread, so the caller sees the failure that a loop from 0 upwards would meet first.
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

  // compute(block, worker, spare) for every block in [0, blocks), on any thread; `worker`
  // (0..thread_count()-1) names the thread, and so the scratch state it may use; 0 is the
  // caller. consume(block, spare) runs on the calling thread for block 0, 1, 2, ... in this
  // order, each as soon as that block is computed, while later blocks are still being computed:
  // the place for sums that must be formed in a fixed order.
  //
  // When the next block to consume is still being computed by another thread (which the machine
  // may have paused), the caller does not wait: it computes that block a second time with
  // spare = true, into a place of its own, and consumes it with spare = true. So compute must
  // write the same result whoever runs it, write a spare block only to a place that no other
  // thread uses, and have no other effect; the caller is then never slower than alone.
  void for_each_block_in_order(int blocks,
                               FunctionRef<void(int block, int worker, bool spare)> compute,
                               FunctionRef<void(int block, bool spare)> consume);

  // body(begin, end, worker) for `ranges` contiguous ranges that cover [0, count) in order
  // (ranges <= 0: one per thread).
  void for_each_range(int count, FunctionRef<void(int begin, int end, int worker)> body,
                      int ranges = 0);

  // body(i, worker) for every index i in [0, count), each exactly once, in small blocks of
  // consecutive indices.
  void for_each_index(int count, FunctionRef<void(int i, int worker)> body);

  // After for_each_index has thrown: the index whose failure it rethrew. Every index below it
  // has run to its end; indices above it may or may not have run.
  int failed_index() const { return failed_index_; }

  // The range [begin, end) of range `range` when `count` indices are split over `ranges`.
  static int range_begin(int count, int ranges, int range);

 private:
  // The job loop behind the public calls; with allow_spare false the caller waits for a block in
  // progress instead of computing it again.
  void run_job(int blocks, FunctionRef<void(int, int, bool)> compute,
               FunctionRef<void(int, bool)> consume, bool allow_spare);
  void worker_loop(int worker);
  // Takes blocks of the current job until none is left; false when a block failed.
  void compute_blocks(int worker);
  // Wakes up to two sleeping threads for the current job while wake-ups are left for it.
  void pass_wake_up_on();
  bool compute_one(int block, int worker);

  int thread_count_;
  std::vector<std::thread> threads_;

  std::atomic<int> generation_{0};  // counts jobs; the threads sleep on it
  std::atomic<bool> job_open_{false};
  std::atomic<int> active_{0};  // threads other than the caller inside the current job
  std::atomic<bool> stopping_{false};
  std::atomic<int> wake_ups_left_{0};  // threads still to be woken for the current job
  std::atomic<int> sleepers_{0};       // threads asleep in the kernel (or about to be)

  // The current job, valid while a for_each_block_in_order call runs.
  int blocks_ = 0;
  FunctionRef<void(int, int, bool)> compute_;
  std::atomic<int> next_block_{0};
  std::atomic<int> first_failed_block_{0};
  int block_capacity_ = 0;
  std::unique_ptr<std::atomic<int>[]> block_done_;  // 1 when the block is computed (or failed)
  std::vector<std::exception_ptr> block_failure_;
  int failed_index_ = -1;
};
