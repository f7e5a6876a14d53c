#include "base/run_loop.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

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

// The watcher sleeps on a descriptor with a deadline or none: the wait ends when the
// descriptor has something to read, or at the deadline, and work posted meanwhile runs
// inside it (here the work is what makes the descriptor readable).
TEST(RunLoop, RunUntilReadableEndsWithTheDescriptorOrTheDeadline) {
  RunLoop loop;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const auto deadline = RunLoop::Clock::now() + std::chrono::milliseconds(20);
  EXPECT_FALSE(loop.runUntilReadable(fds[0], deadline));
  EXPECT_GE(RunLoop::Clock::now(), deadline);  // never returns early

  std::thread poster([&] { loop.post([&] { (void)!write(fds[1], "x", 1); }); });
  EXPECT_TRUE(loop.runUntilReadable(fds[0], std::nullopt));
  poster.join();
  EXPECT_TRUE(loop.runUntilReadable(fds[0], RunLoop::Clock::now()));  // still unread: at once
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace qh
