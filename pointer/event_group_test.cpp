#include "pointer/event_group.h"

#include <gtest/gtest.h>

#include <set>

namespace qh {
namespace {

TEST(EventGroup, DrawsStayBelowTheTopOfTheSigned32BitRange) {
  std::set<std::int64_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const auto group = drawEventGroup();
    ASSERT_GE(group, 0);
    ASSERT_LE(group, 2147483646);
    seen.insert(group);
  }
  // Drawn from the system's random source, not a fixed or slowly moving value.
  EXPECT_GT(seen.size(), 1990u);
}

}  // namespace
}  // namespace qh
