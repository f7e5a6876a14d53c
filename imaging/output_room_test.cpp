#include "imaging/output_room.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace qh {
namespace {

// Pages of [data, data + bytes) that are in memory.
std::size_t residentPages(const char* data, std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  if (mincore(const_cast<char*>(data), bytes, resident.data()) != 0) return resident.size();
  std::size_t count = 0;
  for (const unsigned char flags : resident) count += flags & 1;
  return count;
}

// The point of the room: a 4 MiB worst case of which 100 KiB are written costs about 25
// pages, not the whole bound and not a 2 MB huge page.
TEST(OutputRoom, OnlyThePagesWrittenAreBroughtIn) {
  constexpr std::size_t BOUND = 4 << 20, WRITTEN = 100 << 10;
  OutputRoom room(BOUND);
  ASSERT_TRUE(room);
  ASSERT_EQ(room.size(), BOUND);
  std::memset(room.data(), 0x5a, WRITTEN);
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  EXPECT_LE(residentPages(room.data(), BOUND), WRITTEN / page + 2);
  EXPECT_EQ(room.data()[WRITTEN - 1], 0x5a);
}

TEST(OutputRoom, AnEmptyRequestStillGivesUsableRoom) {
  OutputRoom room(0);
  EXPECT_TRUE(room);
  EXPECT_EQ(room.size(), 0u);
}

}  // namespace
}  // namespace qh
