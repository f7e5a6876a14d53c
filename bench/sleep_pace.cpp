// Bare sleeps, the floor of a process whose time is its pauses:
//   sleep_pace MICROSECONDS            sleeps that long again and again, for ever, as the
//                                      simulated desktop's watcher between its polls
//   sleep_pace MICROSECONDS COUNT      sleeps COUNT times, with the tool's wakeOnTime (as
//                                      the keyboard and pointer tools pause), and prints
//                                      the time taken over the time asked for
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "base/sleep_fully.h"
#include "base/timer_slack.h"

int main(int argc, char** argv) {
  const std::int64_t microseconds = argc > 1 ? std::atol(argv[1]) : 33333;
  if (argc < 3) {
    for (;;) qh::sleepFully(microseconds);
  }
  const long count = std::atol(argv[2]);
  qh::wakeOnTime();
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < count; ++i) qh::sleepFully(microseconds);
  const std::chrono::duration<double, std::micro> taken = std::chrono::steady_clock::now() - start;
  std::printf("%ld bare sleeps of %lld µs: %.3f × the time asked for\n", count, static_cast<long long>(microseconds),
              taken.count() / static_cast<double>(microseconds * count));
}
