#include "base/background_priority.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace qh {
namespace {

// Only the calling thread is lowered: the rest of the process, the reading thread among
// them, keeps its priority.
TEST(BackgroundPriority, LowersTheCallingThreadAlone) {
  const int before = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  int lowered = 0;
  std::thread([&] {
    lowerThisThreadsPriority();
    lowered = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  }).join();
  EXPECT_GE(lowered, before);
  if (before < 19) {
    EXPECT_GT(lowered, before);
  }
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), before);
}

}  // namespace
}  // namespace qh
#endif
