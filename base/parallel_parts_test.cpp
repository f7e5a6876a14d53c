#include "base/parallel_parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace qh {
namespace {

TEST(ParallelParts, PartsCoverTheItemsInNearlyEqualRuns) {
  for (const auto& [items, parts] : {std::pair{10L, 3}, {819L, 2}, {2L, 5}, {0L, 1}, {7L, 7}}) {
    EXPECT_EQ(partStart(items, parts, 0), 0);
    EXPECT_EQ(partStart(items, parts, parts), items);
    for (int part = 0; part < parts; ++part) {
      const long length = partStart(items, parts, part + 1) - partStart(items, parts, part);
      EXPECT_TRUE(length == items / parts || length == items / parts + 1) << items << " in " << parts;
    }
  }
}

TEST(ParallelParts, SmallJobsStayInOnePart) {
  EXPECT_EQ(partsFor(10, 100), 1);
  EXPECT_EQ(partsFor(0, 100), 1);
  EXPECT_GE(partsFor(1000000, 1), 1);
}

TEST(ParallelParts, RunsEveryPartOnce) {
  std::vector<std::atomic<int>> runs(5);
  runInParallel(5, [&](int part) { runs[static_cast<std::size_t>(part)]++; });
  for (const auto& count : runs) EXPECT_EQ(count.load(), 1);
}

// A part may split its own work again: the inner parts run on threads of their own.
TEST(ParallelParts, RunsPartsOfPartsToo) {
  std::vector<std::atomic<int>> runs(6);
  runInParallel(2, [&](int outer) {
    runInParallel(3, [&](int inner) { runs[static_cast<std::size_t>(outer * 3 + inner)]++; });
  });
  for (const auto& count : runs) EXPECT_EQ(count.load(), 1);
}

}  // namespace
}  // namespace qh
