#include "imaging/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/image_scale.h"

namespace qh {
namespace {

// Server pixels of `width` × `height` in rows padded to `bytesPerLine`, every pixel a
// different mix of values, the padding and the unused top byte filled with noise.
struct ServerImage {
  std::vector<unsigned char> bytes;
  PixelRows rows;
};

ServerImage serverImage(int width, int height, int bytesPerLine, unsigned long red, unsigned long green,
                        unsigned long blue) {
  ServerImage image;
  image.bytes.resize(static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < image.bytes.size(); ++i) image.bytes[i] = static_cast<unsigned char>(i * 131 % 251);
  image.rows = PixelRows{image.bytes.data(), width, height, bytesPerLine, red, green, blue};
  return image;
}

// What one pixel must become, channel by channel, written out the slow way.
std::vector<std::uint8_t> expectedRgba(const PixelRows& rows) {
  std::vector<std::uint8_t> out;
  const auto channel = [](std::uint32_t pixel, unsigned long mask) {
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    return static_cast<std::uint8_t>((pixel & mask) >> shift);
  };
  for (int y = 0; y < rows.height; ++y) {
    for (int x = 0; x < rows.width; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, rows.data + y * rows.bytesPerLine + x * 4, 4);
      out.insert(out.end(),
                 {channel(pixel, rows.redMask), channel(pixel, rows.greenMask), channel(pixel, rows.blueMask), 255});
    }
  }
  return out;
}

TEST(PixelRows, ConvertsPaddedRowsToOpaqueRgbaByTheMasks) {
  // Two rows of two pixels, each row padded to 12 bytes; the top byte is not alpha.
  const std::uint32_t pixels[] = {0x00ff8000, 0xaa0000ff, 0xdeadbeef, 0x00123456, 0x00abcdef, 0xdeadbeef};
  unsigned char data[sizeof pixels];
  std::memcpy(data, pixels, sizeof pixels);
  const auto image = rgbaFromPixels({data, 2, 2, 12, 0xff0000, 0x00ff00, 0x0000ff});
  const std::vector<std::uint8_t> expected = {0xff, 0x80, 0x00, 255, 0x00, 0x00, 0xff, 255,
                                              0x12, 0x34, 0x56, 255, 0xab, 0xcd, 0xef, 255};
  EXPECT_EQ(image.rgba, expected);
  // Red and blue the other way round, as some servers lay them out.
  const auto swapped = rgbaFromPixels({data, 1, 1, 12, 0x0000ff, 0x00ff00, 0xff0000});
  EXPECT_EQ(swapped.rgba, (std::vector<std::uint8_t>{0x00, 0x80, 0xff, 255}));
}

// The usual layout takes a shortcut; every layout, at sizes whose rows are shared out
// between threads or not, must give the same pixels as the slow way.
TEST(PixelRows, EveryLayoutAndSizeGivesTheMaskedChannels) {
  struct Case {
    int width, height, bytesPerLine;
    unsigned long red, green, blue;
  };
  for (const Case& c :
       {Case{5, 3, 20, 0xff0000, 0x00ff00, 0x0000ff}, Case{5, 3, 24, 0xff0000, 0x00ff00, 0x0000ff},
        Case{1456, 819, 1456 * 4, 0xff0000, 0x00ff00, 0x0000ff}, Case{1455, 4, 1456 * 4, 0xff0000, 0x00ff00, 0x0000ff},
        Case{1456, 819, 1460 * 4, 0x0000ff, 0x00ff00, 0xff0000}, Case{7, 9, 28, 0xff000000, 0x00ff0000, 0x0000ff00},
        Case{3, 2, 16, 0x3ff00000, 0x000ffc00, 0x000003ff}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " pitch " << c.bytesPerLine << " red " << std::hex
                                    << c.red);
    const auto server = serverImage(c.width, c.height, c.bytesPerLine, c.red, c.green, c.blue);
    const auto image = rgbaFromPixels(server.rows);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    EXPECT_EQ(image.rgba, expectedRgba(server.rows));
  }
}

// Converting band by band into a reduction must give exactly the reduction of the whole
// converted picture, for halving, whole factors, uneven factors and enlargement.
TEST(PixelRows, ScaledAsConvertedEqualsConvertedThenScaled) {
  const auto server = serverImage(1456, 819, 1456 * 4 + 64, 0xff0000, 0x00ff00, 0x0000ff);
  const auto whole = rgbaFromPixels(server.rows);
  for (const auto& [w, h] : {std::pair{728, 409}, {485, 273}, {1000, 563}, {97, 55}, {1, 1}, {1600, 900}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    const auto scaled = scaledFromPixels(server.rows, w, h);
    const auto reference = scaleByArea(whole, w, h);
    ASSERT_EQ(scaled.width, reference.width);
    ASSERT_EQ(scaled.height, reference.height);
    EXPECT_TRUE(scaled.rgba == reference.rgba);
  }
}

TEST(PixelRows, ConvertRowsWritesOnlyTheRowsAsked) {
  const auto server = serverImage(4, 6, 16, 0xff0000, 0x00ff00, 0x0000ff);
  std::vector<std::uint8_t> out(3 * 16 + 4, 0x5a);
  convertRows(server.rows, 2, 5, out.data());
  const auto all = expectedRgba(server.rows);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 48, all.begin() + 2 * 16));
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 48, out.end()), std::vector<std::uint8_t>(4, 0x5a));
}

}  // namespace
}  // namespace qh
