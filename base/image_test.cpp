#include "base/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace qh {
namespace {

TEST(Image, BlankIsTransparentBlackEvenOnReusedMemory) {
  // Freed memory of the same size is what the heap hands out next: make it dirty first.
  for (int round = 0; round < 3; ++round) {
    {
      Image dirty = Image::forOverwrite(64, 48);
      std::memset(dirty.rgba.data(), 0xab, dirty.rgba.size());
    }
    const Image image = Image::blank(64, 48);
    ASSERT_EQ(image.rgba.size(), 64u * 48u * 4u);
    for (const std::uint8_t byte : image.rgba) ASSERT_EQ(byte, 0);
  }
}

TEST(Image, ForOverwriteHasTheSizeAndKeepsWhatIsWritten) {
  const struct {
    int width, height;
  } cases[] = {{1, 1}, {3, 2}, {1456, 819}, {0, 5}, {7, 0}};
  for (const auto& c : cases) {
    Image image = Image::forOverwrite(c.width, c.height);
    EXPECT_EQ(image.rgba.size(), Image::byteCount(c.width, c.height)) << c.width << "x" << c.height;
    if (image.rgba.empty()) continue;
    for (int y = 0; y < c.height; ++y) std::memset(image.row(y), y & 0xff, image.rowBytes());
    for (int y = 0; y < c.height; ++y) ASSERT_EQ(image.row(y)[image.rowBytes() - 1], y & 0xff);
  }
}

TEST(Image, PixelBytesFilledWithAValueAndComparedWithPlainBytes) {
  const PixelBytes white(8, 255);
  EXPECT_EQ(white, std::vector<std::uint8_t>(8, 255));
  EXPECT_EQ(std::vector<std::uint8_t>(8, 255), white);
  EXPECT_FALSE(white == std::vector<std::uint8_t>(7, 255));
  EXPECT_FALSE(white == std::vector<std::uint8_t>({255, 255, 255, 255, 255, 255, 255, 0}));
  PixelBytes grown = white;
  grown.resize(12, 7);  // growing with a value sets the new bytes
  EXPECT_EQ(grown, std::vector<std::uint8_t>({255, 255, 255, 255, 255, 255, 255, 255, 7, 7, 7, 7}));
}

}  // namespace
}  // namespace qh
