#include "base/sleep_fully.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>

namespace qh {
namespace {

std::atomic<int> alarms{0};
void countAlarm(int) { ++alarms; }

// SIGALRM every millisecond, handled without SA_RESTART, for as long as the object lives.
class SignalStorm {
 public:
  SignalStorm() {
    struct sigaction action {};
    action.sa_handler = countAlarm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, &previous_);
    const itimerval every{{0, 1000}, {0, 1000}};
    setitimer(ITIMER_REAL, &every, nullptr);
  }
  ~SignalStorm() {
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous_, nullptr);
  }

 private:
  struct sigaction previous_ {};
};

TEST(SleepFully, LastsTheWholePauseThroughSignals) {
  alarms = 0;
  const auto start = std::chrono::steady_clock::now();
  {
    SignalStorm storm;
    sleepFully(30000);
  }
  // A lower bound only: the pause may run late on a busy machine, never short.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(30000));
  EXPECT_GT(alarms.load(), 0);
}

TEST(SleepFully, NothingToSleep) {
  sleepFully(0);
  sleepFully(-5);
}

}  // namespace
}  // namespace qh
