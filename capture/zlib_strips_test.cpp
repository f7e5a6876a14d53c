#include "capture/zlib_strips.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace qh {
namespace {

std::optional<std::vector<std::uint8_t>> inflateAll(const std::string& stream, std::size_t expected) {
  std::vector<std::uint8_t> out(expected + 1);
  uLongf length = static_cast<uLongf>(out.size());
  // uncompress checks the header and the Adler-32 checksum at the end.
  if (uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size())) !=
      Z_OK) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::vector<std::uint8_t> repetitive(std::size_t bytes) {
  std::vector<std::uint8_t> data(bytes);
  std::uint32_t state = 7;
  for (std::size_t i = 0; i < bytes; ++i) {
    state = state * 1664525u + 1013904223u;
    // Runs, noise, and copies of what came 40 000 bytes earlier (further than a strip's
    // dictionary reaches, so those must be found again or sent as literals).
    data[i] = i % 1000 < 600 ? 0 : i >= 40000 && i % 3 == 0 ? data[i - 40000] : static_cast<std::uint8_t>(state >> 24);
  }
  return data;
}

TEST(ZlibInStrips, EverySplitInflatesToTheData) {
  struct Case {
    std::size_t bytes, recordBytes;
    int strips;
  };
  const Case cases[] = {
      {0, 1, 1},       {0, 10, 4},      // nothing to compress
      {1, 1, 1},       {1, 1, 8},       // more strips than records
      {7, 3, 2},       {10, 1, 3},      // a tail that is not a whole record
      {5000, 100, 7},  {120000, 4369, 2}, {300001, 1000, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes << " bytes in records of " << c.recordBytes << ", " << c.strips << " strips");
    const auto data = repetitive(c.bytes);
    const auto stream = zlibInStrips(data, c.recordBytes, c.strips);
    ASSERT_TRUE(stream);
    EXPECT_EQ(inflateAll(*stream, c.bytes), data);
  }
}

}  // namespace
}  // namespace qh
