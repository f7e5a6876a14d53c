#include "base/timer_slack.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/prctl.h>

#include <thread>

namespace qh {
namespace {

// The slack belongs to the thread that sets it: a thread of its own leaves the test
// runner's as it was.
TEST(TimerSlack, TheCallingThreadWakesWithTheLeastSlack) {
  long before = -1, after = -1, other = -1;
  std::thread typist([&] {
    before = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    wakeOnTime();
    after = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
  });
  typist.join();
  other = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
  EXPECT_GT(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(other, before);
}

}  // namespace
}  // namespace qh
#endif
