#include "base/timer_slack.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace qh {

void wakeOnTime() {
#ifdef __linux__
  // 0 would mean "back to the default"; 1 ns is the least slack there is.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

}  // namespace qh
