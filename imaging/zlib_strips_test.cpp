#include "imaging/zlib_strips.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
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

// A zlib strip reads its data a chunk at a time; the chunk's size must not change a byte
// of the stream. Chunks of one record, of a few records that end inside the 32 KiB
// dictionary or the strip, and one chunk for the whole strip, on data whose last record is
// short and strips that start at odd offsets.
TEST(ZlibInStrips, ChunksOfAnySizeGiveTheSameStream) {
  struct Case {
    std::size_t bytes, recordBytes;
    int strips;
  };
  const Case cases[] = {{10, 1, 3}, {7, 3, 2}, {5000, 100, 7}, {120000, 4369, 3}, {300001, 1000, 3}, {90001, 7, 4}};
  for (const auto& c : cases) {
    const auto data = repetitive(c.bytes);
    const RecordSource source = [&](std::size_t first, std::size_t end, std::uint8_t* out) {
      const std::size_t begin = first * c.recordBytes;
      const std::size_t stop = std::min(end * c.recordBytes, data.size());
      ASSERT_LT(begin, stop);
      std::copy(data.begin() + static_cast<std::ptrdiff_t>(begin), data.begin() + static_cast<std::ptrdiff_t>(stop), out);
    };
    const auto whole = zlibInStrips(c.bytes, c.recordBytes, c.strips, source, SIZE_MAX);
    ASSERT_TRUE(whole);
    EXPECT_EQ(inflateAll(*whole, c.bytes), data);
    for (const std::size_t chunk : {std::size_t{1}, 3 * c.recordBytes + 1, std::size_t{40000}}) {
      SCOPED_TRACE(testing::Message() << c.bytes << " bytes in records of " << c.recordBytes << ", " << c.strips
                                      << " strips, chunks of " << chunk);
      EXPECT_EQ(zlibInStrips(c.bytes, c.recordBytes, c.strips, source, chunk), whole);
    }
  }
}

// Given a span, the same stream as from a source over the same bytes.
TEST(ZlibInStrips, ASpanIsReadLikeASource) {
  const auto data = repetitive(100007);
  const RecordSource source = [&](std::size_t first, std::size_t end, std::uint8_t* out) {
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(first * 50),
              data.begin() + static_cast<std::ptrdiff_t>(std::min(end * 50, data.size())), out);
  };
  EXPECT_EQ(zlibInStrips(data, 50, 3), zlibInStrips(data.size(), 50, 3, source, SIZE_MAX));
}

}  // namespace
}  // namespace qh
