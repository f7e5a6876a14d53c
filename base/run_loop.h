#pragma once
// The main thread's run loop: a queue of main-thread work and the signals it was asked to
// watch, turned by poll. Work and signal handlers run only inside a turn, on the thread
// that turns the loop, never in a signal handler and never between two of its own steps.
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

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

 private:
  void drainWakeups();
  void runQueued();
  void waitForWork(Clock::duration timeout);

  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::mutex mutex_;
  std::deque<Work> queue_;
};

}  // namespace qh
