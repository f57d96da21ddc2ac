/*
 * Runs the pool through its three kinds of job: per index, per contiguous range, and per block
 * with an in-order consumer. The callbacks record what ran, and on which worker, in variables
 * owned by the test body, which reads them once the call has returned. The checks therefore rely
 * on each call blocking until its work is finished. Two further tests throw inside a job to see
 * which exception reaches the caller.
 */
#include "numeric/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "numeric/numeric_fatal.h"

namespace {

TEST(ThreadPool, VisitsEveryIndexExactlyOnceOnAThreadOfThePool) {
  struct Case {
    int threads;
    int count;
  };
  // Covers an empty job, fewer indices than threads (4 and 3), as many as threads, and a count
  // that does not divide evenly (1001 = 4 * 250 + 1).
  const std::vector<Case> cases = {{1, 0}, {1, 7}, {2, 1}, {4, 3}, {4, 4}, {4, 1001}, {15, 20000}};
  for (const Case& c : cases) {
    SCOPED_TRACE("threads " + std::to_string(c.threads) + ", count " + std::to_string(c.count));
    ThreadPool pool(c.threads);
    ASSERT_EQ(pool.thread_count(), c.threads);
    for (int repeat = 0; repeat < 3; ++repeat) {  // the same pool serves many jobs
      // Atomic counters make an index visited twice show as 2, with no update lost; worker_of can
      // be plain because each slot has one writer when every index runs once.
      std::vector<std::atomic<int>> visits(c.count);
      std::vector<int> worker_of(c.count, -1);
      pool.for_each_index(c.count, [&](int i, int worker) {
        visits[i].fetch_add(1);
        worker_of[i] = worker;
      });
      for (int i = 0; i < c.count; ++i) {
        ASSERT_EQ(visits[i].load(), 1) << "index " << i;
        ASSERT_GE(worker_of[i], 0);
        ASSERT_LT(worker_of[i], c.threads);
      }
    }
  }
}

TEST(ThreadPool, RangesCoverTheIndicesWithoutGaps) {
  ThreadPool pool(4);
  std::vector<int> begins(4, -1), ends(4, -1);
  std::mutex mutex;
  pool.for_each_range(10, [&](int begin, int end, int) {
    const std::lock_guard lock(mutex);
    // The expected boundaries are 10 * k / 4 rounded down: 0, 2, 5, 7, 10. Any unlisted begin
    // lands in slot 3, which two ranges could then share, hence the lock.
    const int range = begin == 0 ? 0 : begin == 2 ? 1 : begin == 5 ? 2 : 3;
    begins[range] = begin;
    ends[range] = end;
  });
  EXPECT_EQ(begins, (std::vector<int>{0, 2, 5, 7}));
  EXPECT_EQ(ends, (std::vector<int>{2, 5, 7, 10}));
}

TEST(ThreadPool, ConsumesBlocksOnTheCallerInOrderWhileOthersAreComputed) {
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    ThreadPool pool(threads);
    const std::thread::id caller = std::this_thread::get_id();
    constexpr int kBlocks = 200;
    std::vector<double> values(kBlocks, 0.0);
    std::vector<int> consumed;
    bool consumed_elsewhere = false;
    for (int repeat = 0; repeat < 20; ++repeat) {
      consumed.clear();
      // One slot serves all spare blocks, so each must be consumed before the next spare one is
      // computed.
      double spare_value = 0.0;
      pool.for_each_block_in_order(
          kBlocks,
          [&](int block, int worker, bool spare) {
            // A spare block is the caller's own copy.
            if (spare) {
              EXPECT_EQ(worker, 0);
              spare_value = block * 0.5;
            } else {
              values[block] = block * 0.5;
            }
          },
          [&](int block, bool spare) {
            // This flag and the consumed list have no lock, which works only while the consumer
            // stays on the calling thread.
            consumed_elsewhere = consumed_elsewhere || std::this_thread::get_id() != caller;
            EXPECT_EQ(spare ? spare_value : values[block], block * 0.5) << "block " << block;
            consumed.push_back(block);
          });
      ASSERT_EQ(consumed.size(), static_cast<std::size_t>(kBlocks));
      for (int block = 0; block < kBlocks; ++block) ASSERT_EQ(consumed[block], block);
    }
    EXPECT_FALSE(consumed_elsewhere);
  }
}

TEST(ThreadPool, RethrowsTheFailureOfTheLowestIndexOnTheCallerAndStaysUsable) {
  ThreadPool pool(4);
  // Indices 30 and 70 fail, in the second and third range: the caller sees index 30's failure,
  // as a loop from 0 would, and every index below it has run.
  std::vector<std::atomic<int>> visits(100);
  try {
    pool.for_each_index(100, [&](int i, int) {
      visits[i].fetch_add(1);
      if (i == 30 || i == 70) throw std::runtime_error("index " + std::to_string(i));
    });
    FAIL() << "expected the failure to reach the caller";
  } catch (const std::runtime_error& failure) {
    EXPECT_EQ(std::string(failure.what()), "index 30");
    EXPECT_EQ(pool.failed_index(), 30);
  }
  // Indices above 30 are not checked, as the failure may keep them from running.
  for (int i = 0; i <= 30; ++i) EXPECT_EQ(visits[i].load(), 1) << "index " << i;

  int sum = 0;
  pool.for_each_range(1, [&](int begin, int end, int) { sum += end - begin; });
  EXPECT_EQ(sum, 1) << "the pool must serve the next job after a failure";
}

TEST(ThreadPool, ANumericDeadEndOnAWorkerReachesTheCallerAsItself) {
  ThreadPool pool(3);
  try {
    // Index 8 is the last of all, so the failure comes at the very end of the job.
    pool.for_each_index(9, [](int i, int) {
      if (i == 8) numeric_fatal("Too many iterations in brent");
    });
    FAIL() << "expected NumericFatal";
  } catch (const NumericFatal& fatal) {
    EXPECT_EQ(fatal.message(), "Too many iterations in brent");
  }
}

TEST(ThreadPool, UsableCoreCountIsAtLeastOne) { EXPECT_GE(usable_core_count(), 1); }

}  // namespace
