#include "base/timer_slack.h"

#ifdef __linux__
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace qh {
namespace {

#ifdef __linux__
// The kernel's struct sched_attr, which the C library does not declare.
struct SchedAttr {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime;  // for the normal policy: the time slice, in ns
  std::uint64_t deadline;
  std::uint64_t period;
  std::uint32_t utilMin;
  std::uint32_t utilMax;
};

constexpr std::uint64_t SHORTEST_SLICE_NS = 100'000;  // the least the kernel grants
constexpr std::uint64_t KEPT_FLAGS = 0x01;            // SCHED_FLAG_RESET_ON_FORK

// Since Linux 6.12 a thread of the normal policy may ask for its own time slice; one
// shorter than the running thread's takes the CPU as soon as it wakes. Earlier kernels
// take no notice of the request.
void askForShortestSlice() {
  SchedAttr attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0) return;
  if (attr.policy != SCHED_OTHER) return;  // batch, idle and real-time threads keep theirs
  attr.size = sizeof attr;
  attr.flags &= KEPT_FLAGS;  // the nice value travels in the attributes and stays
  attr.runtime = SHORTEST_SLICE_NS;
  syscall(SYS_sched_setattr, 0, &attr, 0);
}
#endif

}  // namespace

void wakeOnTime() {
#ifdef __linux__
  // 0 would mean "back to the default"; 1 ns is the least slack there is.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  askForShortestSlice();
#endif
}

}  // namespace qh
