#include "base/work_queue.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <thread>
#include <vector>

namespace qh {
namespace {

bool readable(const WorkQueue& queue, int timeoutMs) {
  pollfd pfd{queue.descriptor(), POLLIN, 0};
  return poll(&pfd, 1, timeoutMs) == 1;
}

TEST(WorkQueue, WakesTheWaiterAndRunsWorkInOrder) {
  WorkQueue queue;
  ASSERT_GE(queue.descriptor(), 0);
  EXPECT_FALSE(readable(queue, 0));
  std::vector<int> ran;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) queue.post([&ran, i] { ran.push_back(i); });
  });
  poster.join();
  ASSERT_TRUE(readable(queue, 10000));
  queue.runQueued();
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
  EXPECT_FALSE(readable(queue, 0));
}

TEST(WorkQueue, WorkPostedByWorkWaitsForTheNextTurnAndKeepsTheQueueReadable) {
  WorkQueue queue;
  int second = 0;
  queue.post([&] { queue.post([&] { ++second; }); });
  queue.runQueued();
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(readable(queue, 0));
  queue.runQueued();
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace qh
