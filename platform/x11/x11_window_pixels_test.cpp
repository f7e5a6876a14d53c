// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "platform/x11/x11_window_pixels.h"

#include <cstring>


namespace qh::platform::x11 {
namespace {

TEST(X11WindowPixels, ConvertsPaddedRowsToOpaqueRgbaByTheMasks) {
  // Two rows of two pixels, each row padded to 12 bytes; the top byte is not alpha.
  const std::uint32_t pixels[] = {0x00ff8000, 0xaa0000ff, 0xdeadbeef, 0x00123456, 0x00abcdef, 0xdeadbeef};
  unsigned char data[sizeof pixels];
  std::memcpy(data, pixels, sizeof pixels);
  const auto image = rgbaFromPixels(data, 2, 2, 12, 0xff0000, 0x00ff00, 0x0000ff);
  const std::vector<std::uint8_t> expected = {0xff, 0x80, 0x00, 255, 0x00, 0x00, 0xff, 255,
                                              0x12, 0x34, 0x56, 255, 0xab, 0xcd, 0xef, 255};
  EXPECT_EQ(image.rgba, expected);
  // Red and blue the other way round, as some servers lay them out.
  const auto swapped = rgbaFromPixels(data, 1, 1, 12, 0x0000ff, 0x00ff00, 0xff0000);
  EXPECT_EQ(std::vector<std::uint8_t>(swapped.rgba.begin(), swapped.rgba.end()),
            (std::vector<std::uint8_t>{0x00, 0x80, 0xff, 255}));
}

}  // namespace
}  // namespace qh::platform::x11
