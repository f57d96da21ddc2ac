#include "numeric/thread_pool.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <climits>
#include <ctime>

namespace {

// Block states: not done, not done with the caller asleep on it, done.
constexpr int kBlockPending = 0;
constexpr int kBlockAwaited = 2;
constexpr int kBlockDone = 1;

// How long the caller sleeps on a block that another thread is computing before it computes the
// block itself: far longer than a block takes on a free core, far shorter than the time slice
// of a thread that the machine has paused.
constexpr long kSpareAfterNanoseconds = 50'000;

// Each thread that joins a job, the caller first, wakes at most this many more: a wake-up costs
// the waker a system call and, in a virtual machine, an interrupt to another core, so the caller
// makes two and the others are made in a tree, off the path of the ordered sums.
constexpr int kWakeUpsPerThread = 2;

// An ordered job wakes a thread for every this many blocks: a thread woken for less work than
// that costs more in hand-over than it saves, since the ordered sums pace the job.
constexpr int kOrderedBlocksPerThread = 4;

// A thread that waits first watches the flag this long before it sleeps in the kernel: a fit
// hands out a job every few tens of microseconds and the calling thread waits for blocks
// that take a few microseconds, while a sleeping thread takes about as long again to be woken
// (longer in a virtual machine). Watching is bounded, so on a busy machine a waiting thread
// gives its core back within this time, as a sleeping one would.
constexpr long kWatchNanoseconds = 30'000;

// Watches `flag` while it holds `expected`, at most kWatchNanoseconds; true when it changed.
bool watch(const std::atomic<int>& flag, int expected) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(kWatchNanoseconds);
  for (;;) {
    for (int k = 0; k < 32; ++k) {
      if (flag.load(std::memory_order_acquire) != expected) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (std::chrono::steady_clock::now() >= until) return false;
  }
}

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
              "the block flags are waited on with futex");

// Sleeps while *flag holds `expected`, at most `nanoseconds` (0: no limit). Wakes spuriously at
// times; the callers test the flag again.
void futex_wait(std::atomic<int>& flag, int expected, long nanoseconds) {
  timespec limit{nanoseconds / 1'000'000'000, nanoseconds % 1'000'000'000};
  syscall(SYS_futex, reinterpret_cast<int*>(&flag), FUTEX_WAIT_PRIVATE, expected,
          nanoseconds > 0 ? &limit : nullptr, nullptr, 0);
}

void futex_wake(std::atomic<int>& flag, int count = 1) {
  syscall(SYS_futex, reinterpret_cast<int*>(&flag), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

}  // namespace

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
  threads_.reserve(thread_count_ - 1);
  for (int worker = 1; worker < thread_count_; ++worker) {
    threads_.emplace_back([this, worker] { worker_loop(worker); });
  }
}

ThreadPool::~ThreadPool() {
  stopping_.store(true);
  generation_.fetch_add(1);
  futex_wake(generation_, INT_MAX);
  for (std::thread& thread : threads_) thread.join();
}

int ThreadPool::range_begin(int count, int ranges, int range) {
  return static_cast<int>(static_cast<long long>(count) * range / ranges);
}

bool ThreadPool::compute_one(int block, int worker) {
  bool ok = true;
  if (block > first_failed_block_.load(std::memory_order_relaxed)) {
    ok = false;  // after a failure: skipped, never consumed
  } else {
    try {
      compute_(block, worker, false);
    } catch (...) {
      block_failure_[block] = std::current_exception();
      int expected = first_failed_block_.load(std::memory_order_relaxed);
      while (block < expected && !first_failed_block_.compare_exchange_weak(expected, block)) {
      }
      ok = false;
    }
  }
  // A system call only when the caller sleeps on this block.
  if (block_done_[block].exchange(kBlockDone, std::memory_order_acq_rel) == kBlockAwaited) {
    futex_wake(block_done_[block]);
  }
  return ok;
}

void ThreadPool::pass_wake_up_on() {
  int wake = 0;
  while (wake < kWakeUpsPerThread && wake_ups_left_.fetch_sub(1, std::memory_order_relaxed) > 0) {
    ++wake;
  }
  // Threads that watch for the job find it by themselves; a system call only for sleepers. A
  // thread that goes to sleep after this look still finds the new generation, since the kernel
  // compares it before the thread sleeps.
  if (wake > 0 && sleepers_.load() > 0) futex_wake(generation_, wake);
}

void ThreadPool::compute_blocks(int worker) {
  for (;;) {
    const int block = next_block_.fetch_add(1, std::memory_order_relaxed);
    if (block >= blocks_) return;
    compute_one(block, worker);
  }
}

void ThreadPool::worker_loop(int worker) {
  int seen = 0;
  for (;;) {
    const int generation = generation_.load();
    if (generation == seen) {
      if (watch(generation_, seen)) continue;
      sleepers_.fetch_add(1);
      futex_wait(generation_, seen, 0);
      sleepers_.fetch_sub(1);
      continue;
    }
    if (stopping_.load()) return;
    seen = generation;
    // Registered before looking at the job, so that the caller, which closes the job and then
    // waits for active_ to fall to 0, either sees this thread or this thread sees the job closed.
    active_.fetch_add(1);
    if (job_open_.load()) {
      pass_wake_up_on();
      compute_blocks(worker);
    }
    if (active_.fetch_sub(1) == 1 && !job_open_.load()) futex_wake(active_);
  }
}

void ThreadPool::for_each_block_in_order(int blocks, FunctionRef<void(int, int, bool)> compute,
                                         FunctionRef<void(int, bool)> consume) {
  run_job(blocks, compute, consume, true);
}

void ThreadPool::run_job(int blocks, FunctionRef<void(int, int, bool)> compute,
                         FunctionRef<void(int, bool)> consume, bool allow_spare) {
  if (blocks <= 0) return;
  if (thread_count_ == 1 || blocks == 1) {  // nothing to share: no hand-over at all
    for (int block = 0; block < blocks; ++block) {
      compute(block, 0, false);
      consume(block, false);
    }
    return;
  }

  if (blocks > block_capacity_) {
    block_done_ = std::make_unique<std::atomic<int>[]>(blocks);
    block_capacity_ = blocks;
  }
  for (int block = 0; block < blocks; ++block)
    block_done_[block].store(0, std::memory_order_relaxed);
  block_failure_.assign(blocks, nullptr);
  blocks_ = blocks;
  compute_ = compute;
  next_block_.store(0, std::memory_order_relaxed);
  first_failed_block_.store(INT_MAX, std::memory_order_relaxed);
  // As many threads as there are blocks besides the caller's first are woken, two by the caller
  // and the rest by the threads that have joined.
  const int helpers = allow_spare ? std::max(1, blocks / kOrderedBlocksPerThread) : blocks - 1;
  wake_ups_left_.store(std::min(helpers, thread_count_ - 1), std::memory_order_relaxed);
  job_open_.store(true);  // publishes the job's fields
  generation_.fetch_add(1);
  pass_wake_up_on();

  // Consume in order; while the next block is not ready, compute one that nobody has taken, and
  // when all are taken, compute the awaited block again (or, without spares, sleep until done).
  std::exception_ptr failure;
  for (int block = 0; block < blocks && !failure; ++block) {
    bool spare = false;
    bool waited = false;
    bool watched = false;
    while (!spare && block_done_[block].load(std::memory_order_acquire) != kBlockDone) {
      const int mine = next_block_.fetch_add(1, std::memory_order_relaxed);
      if (mine < blocks) {
        compute_one(mine, 0);
      } else if (allow_spare && waited) {
        try {
          compute(block, 0, true);
          spare = true;
        } catch (...) {
          failure = std::current_exception();
          first_failed_block_.store(-1, std::memory_order_relaxed);
        }
        if (failure) break;
      } else if (!watched) {
        watched = true;  // the block is usually a few microseconds away
        watch(block_done_[block], kBlockPending);
      } else {
        int expected = kBlockPending;
        block_done_[block].compare_exchange_strong(expected, kBlockAwaited);
        if (expected != kBlockDone) {
          futex_wait(block_done_[block], kBlockAwaited,
                     allow_spare ? kSpareAfterNanoseconds - kWatchNanoseconds : 0);
        }
        waited = true;
      }
    }
    if (failure) break;
    if (!spare && block_failure_[block]) {
      failure = block_failure_[block];
    } else if (block > first_failed_block_.load(std::memory_order_acquire)) {
      break;  // skipped; the failure before it was already taken
    } else {
      try {
        consume(block, spare);
      } catch (...) {
        failure = std::current_exception();
        first_failed_block_.store(-1, std::memory_order_relaxed);  // skip what is left
      }
    }
  }

  // Close the job: threads that come from now on find nothing to do, and those inside finish
  // their block before the job's state goes away.
  job_open_.store(false);
  next_block_.store(blocks, std::memory_order_relaxed);
  for (int active = active_.load(); active != 0; active = active_.load()) {
    futex_wait(active_, active, 0);
  }
  compute_ = {};
  if (failure) std::rethrow_exception(failure);
}

void ThreadPool::for_each_range(int count, FunctionRef<void(int, int, int)> body, int ranges) {
  if (count <= 0) return;
  if (ranges <= 0) ranges = thread_count_;
  if (ranges > count) ranges = count;
  auto compute = [&](int range, int worker) {
    body(range_begin(count, ranges, range), range_begin(count, ranges, range + 1), worker);
  };
  auto compute_range = [&](int range, int worker, bool) { compute(range, worker); };
  run_job(
      ranges, compute_range, [](int, bool) {}, false);
}

void ThreadPool::for_each_index(int count, FunctionRef<void(int, int)> body) {
  // Blocks small enough to share uneven work out evenly, large enough that taking one is cheap.
  const int per_block = std::max(1, std::min(64, count / (8 * thread_count_)));
  const int blocks = (count + per_block - 1) / per_block;
  std::atomic<int> first_failure{INT_MAX};
  auto compute = [&](int block, int worker, bool) {
    const int end = std::min(count, (block + 1) * per_block);
    for (int i = block * per_block; i < end; ++i) {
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
    run_job(
        blocks, compute, [](int, bool) {}, false);
  } catch (...) {
    failed_index_ = first_failure.load();
    throw;
  }
}
