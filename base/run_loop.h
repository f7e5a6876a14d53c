#pragma once
// The main thread's run loop: a queue of main-thread work and the signals it was asked to
// watch, turned by poll. Work and signal handlers run only inside a turn, on the thread
// that turns the loop, never in a signal handler and never between two of its own steps.
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace qh {

class RunLoop {
 public:
  using Clock = std::chrono::steady_clock;
  using Work = std::function<void()>;

  // The main thread's loop.
  static RunLoop& main();

  RunLoop();
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // Queues `work` from any thread; it runs at the next turn, in submission order.
  void post(Work work);

  // Catches `signo` from now on: its default action no longer happens, and each delivery
  // queues `handler` as main-thread work. One handler per signal; a later call replaces it.
  void watchSignal(int signo, Work handler);

  // Runs what is queued and returns without waiting; work queued meanwhile waits for the
  // next turn.
  void turnOnce();

  // Turns the loop until `deadline`, running work as it arrives.
  void runUntil(Clock::time_point deadline);
  void runFor(double seconds);

  // Turns the loop until descriptor `fd` has something to read or `deadline` passes (with
  // none, only the descriptor ends the wait), running work as it arrives. Answers whether
  // the descriptor is readable. The thread sleeps meanwhile: no timer wakes it but the
  // deadline.
  bool runUntilReadable(int fd, std::optional<Clock::time_point> deadline);

 private:
  void drainWakeups();
  void runQueued();
  // Sleeps until work arrives, `fd` (when not negative) is readable, or `timeout` (when
  // given) has passed; answers whether `fd` is readable.
  bool waitForWork(int fd, std::optional<Clock::duration> timeout);

  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::mutex mutex_;
  std::deque<Work> queue_;
};

}  // namespace qh
