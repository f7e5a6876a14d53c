#include "base/run_loop.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <string>
#include <thread>

namespace qh {
namespace {

TEST(RunLoop, TurnRunsQueuedWorkInOrderAndReturns) {
  RunLoop loop;
  std::string trace;
  loop.post([&] { trace += "a"; });
  loop.post([&] {
    trace += "b";
    loop.post([&] { trace += "c"; });  // waits for the next turn
  });
  loop.turnOnce();
  EXPECT_EQ(trace, "ab");
  loop.turnOnce();
  EXPECT_EQ(trace, "abc");
  loop.turnOnce();
  EXPECT_EQ(trace, "abc");
}

TEST(RunLoop, RunUntilRunsWorkPostedFromAnotherThread) {
  RunLoop loop;
  std::atomic<bool> ran{false};
  std::thread poster([&] { loop.post([&] { ran = true; }); });
  const auto deadline = RunLoop::Clock::now() + std::chrono::milliseconds(50);
  loop.runUntil(deadline);
  poster.join();
  EXPECT_TRUE(ran);
  EXPECT_GE(RunLoop::Clock::now(), deadline);  // never returns early
}

TEST(RunLoop, SignalHandlerRunsOnlyInsideATurn) {
  RunLoop loop;
  int handled = 0;
  loop.watchSignal(SIGUSR1, [&] { ++handled; });
  kill(getpid(), SIGUSR1);  // caught: the default action (ending the process) does not happen
  EXPECT_EQ(handled, 0);
  loop.turnOnce();
  EXPECT_EQ(handled, 1);
  kill(getpid(), SIGUSR1);
  loop.runFor(0.005);
  EXPECT_EQ(handled, 2);
  signal(SIGUSR1, SIG_DFL);
}

}  // namespace
}  // namespace qh
