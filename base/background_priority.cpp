#include "base/background_priority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#endif

namespace qh {

// Measured with the opening strip's thread 5 and 19 nice steps below the rest: both
// about 1.2 ms faster per capture, the X server no longer waiting behind the compression.
constexpr int STEPS_DOWN = 5, LOWEST = 19;

void lowerThisThreadsPriority() {
#if defined(__linux__)
  // On Linux a thread's nice value is its own: PRIO_PROCESS with a thread id. The value is
  // set, not added, so it is made from the current one (-1 is a valid nice value).
  const auto self = static_cast<id_t>(gettid());
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, self);
  if (now == -1 && errno != 0) return;
  setpriority(PRIO_PROCESS, self, std::min(now + STEPS_DOWN, LOWEST));
#endif
}

}  // namespace qh
