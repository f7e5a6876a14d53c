#include "base/timer_slack.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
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

// Read back as the kernel keeps them for the calling thread: its policy, nice value and
// time slice (0 where the kernel does not report one).
struct Scheduling {
  std::uint32_t policy = 0;
  std::int32_t nice = 0;
  std::uint64_t sliceNs = 0;
};

Scheduling currentScheduling() {
  struct {
    std::uint32_t size, policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime, deadline, period;
    std::uint32_t utilMin, utilMax;
  } attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return {};
  return {attr.policy, attr.nice, attr.runtime};
}

// The thread asks for the shortest slice the kernel grants, keeps its nice value, and
// leaves the other threads alone.
TEST(TimerSlack, TheCallingThreadAsksForTheShortestSliceAndKeepsItsNiceValue) {
  Scheduling before, after;
  std::thread typist([&] {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);  // as a host might start it
    before = currentScheduling();
    wakeOnTime();
    after = currentScheduling();
  });
  typist.join();
  EXPECT_EQ(after.policy, before.policy);
  EXPECT_EQ(after.nice, 5);
  if (before.sliceNs == 0) GTEST_SKIP() << "this kernel reports no time slice";
  EXPECT_EQ(after.sliceNs, 100'000u);
  EXPECT_NE(currentScheduling().sliceNs, 100'000u);
}

}  // namespace
}  // namespace qh
#endif
