#include "base/sleep_fully.h"

#include <cerrno>
#include <ctime>

namespace qh {

void sleepFully(std::int64_t microseconds) {
  if (microseconds <= 0) return;
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const std::int64_t nanoseconds = deadline.tv_nsec + (microseconds % 1000000) * 1000;
  deadline.tv_sec += static_cast<time_t>(microseconds / 1000000 + nanoseconds / 1000000000);
  deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
  // An absolute deadline: each retry after a signal sleeps only what is left.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

}  // namespace qh
