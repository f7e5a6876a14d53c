#include "base/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace qh {
namespace {

// A pool's threads wait on it for the rest of the process, so no pool is ever destroyed.
WorkerPool& newPool() { return *new WorkerPool; }

TEST(WorkerPool, RunsEveryPartOnceForAnyCountOfParts) {
  static WorkerPool& pool = newPool();
  for (const auto& [parts, helpers] : {std::pair{1, 0}, {2, 1}, {5, 1}, {7, 6}, {3, 0}}) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(parts));
    ASSERT_TRUE(pool.run(parts, helpers, [&](int part) { runs[static_cast<std::size_t>(part)]++; }));
    for (const auto& count : runs) EXPECT_EQ(count.load(), 1) << parts << " parts, " << helpers << " helpers";
  }
}

// The point of the pool: later jobs run on the threads the first one started.
TEST(WorkerPool, KeepsItsThreadsFromJobToJob) {
  static WorkerPool& pool = newPool();
  std::mutex lock;
  std::set<std::thread::id> helpers;
  for (int job = 0; job < 3; ++job) {
    ASSERT_TRUE(pool.run(6, 2, [&](int) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // lets every thread take a part
      const std::lock_guard guard(lock);
      helpers.insert(std::this_thread::get_id());
    }));
  }
  helpers.erase(std::this_thread::get_id());
  EXPECT_EQ(pool.threads(), 2);
  EXPECT_LE(helpers.size(), 2u);
}

// A one-shot process runs each step once, so the threads a job starts must take part in
// that very job. Part 0 waits for part 1 to begin elsewhere; a helper that missed the job
// leaves part 1 to the caller after the wait.
TEST(WorkerPool, ThreadsStartedForAJobTakePartInIt) {
  static WorkerPool& pool = newPool();
  std::mutex lock;
  std::condition_variable started;
  std::thread::id partOneThread;
  ASSERT_TRUE(pool.run(2, 1, [&](int part) {
    std::unique_lock guard(lock);
    if (part == 1) {
      partOneThread = std::this_thread::get_id();
      started.notify_all();
    } else {
      started.wait_for(guard, std::chrono::seconds(10), [&] { return partOneThread != std::thread::id(); });
    }
  }));
  EXPECT_NE(partOneThread, std::this_thread::get_id());
}

// A part that splits its own work finds the pool busy and is told so, instead of waiting
// for itself forever.
TEST(WorkerPool, RefusesAJobWhileRunningOne) {
  static WorkerPool& pool = newPool();
  std::atomic<int> refused = 0, inner = 0;
  ASSERT_TRUE(pool.run(2, 1, [&](int) {
    if (!pool.run(2, 1, [&](int) { inner++; })) refused++;
  }));
  EXPECT_EQ(refused.load(), 2);
  EXPECT_EQ(inner.load(), 0);
}

}  // namespace
}  // namespace qh
