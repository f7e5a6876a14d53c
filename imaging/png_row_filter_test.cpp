#include "imaging/png_row_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace qh {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The decoder's side: the row back from its filtered form.
Bytes unfilter(const Bytes& filtered, const Bytes* above, int bpp) {
  Bytes row(filtered.size() - 1);
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::uint8_t left = i >= static_cast<std::size_t>(bpp) ? row[i - static_cast<std::size_t>(bpp)] : 0;
    const std::uint8_t up = above ? (*above)[i] : 0;
    const std::uint8_t predicted = filtered[0] == 1 ? left : filtered[0] == 2 ? up : 0;
    row[i] = static_cast<std::uint8_t>(filtered[i + 1] + predicted);
  }
  return row;
}

TEST(PngRowFilter, ChoosesTheFilterThatLeavesFewestNonZeroBytes) {
  const Bytes plain = {10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30};
  Bytes stroke = plain;
  stroke[9] = 0;  // one dark value in a row otherwise like the one above
  Bytes ramp(19);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i * 7);
  struct Case {
    const char* name;
    Bytes row;
    const Bytes* above;
    int bpp;
    std::uint8_t filter;
  };
  const Case cases[] = {
      {"a row like the one above", plain, &plain, 3, 2},
      {"a stroke crossing a flat row", stroke, &plain, 3, 2},
      {"a flat row under a ramp", plain, &ramp, 3, 1},
      {"the first row, flat", plain, nullptr, 3, 1},
      {"the first row, with no repeats", ramp, nullptr, 1, 0},
      {"a row shorter than a pixel", {5, 6}, nullptr, 4, 0},
      {"a ramp under the same ramp", ramp, &ramp, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out(c.row.size() + 1);
    filterRow(c.row.data(), c.above ? c.above->data() : nullptr, c.row.size(), c.bpp, out.data());
    EXPECT_EQ(out[0], c.filter);
    EXPECT_EQ(unfilter(out, c.above, c.bpp), c.row);
  }
}

// The eight-at-a-time arithmetic wraps each byte on its own, whatever the values.
TEST(PngRowFilter, WrapsEveryByteOnItsOwn) {
  Bytes row(37), above(37);
  for (std::size_t i = 0; i < row.size(); ++i) {
    row[i] = static_cast<std::uint8_t>(i * 97 + 3);
    above[i] = static_cast<std::uint8_t>(255 - i * 61);
  }
  for (const int bpp : {1, 3, 4}) {
    Bytes out(row.size() + 1);
    filterRow(row.data(), above.data(), row.size(), bpp, out.data());
    EXPECT_EQ(unfilter(out, &above, bpp), row) << bpp;
  }
}

}  // namespace
}  // namespace qh
