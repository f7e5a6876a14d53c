#include "capture/png_encode.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

namespace qh {
namespace {

struct Decoded {
  png_uint_32 width = 0, height = 0, format = 0;
  std::vector<std::uint8_t> rgba;
};

std::optional<Decoded> decode(const std::string& bytes) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
  Decoded out{png.width, png.height, png.format, {}};
  png.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr)) return std::nullopt;
  return out;
}

Image gradient(int w, int h, std::uint8_t alpha) {
  Image image = Image::blank(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = image.row(y) + x * 4;
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>(x ^ y);
      p[3] = alpha;
    }
  }
  return image;
}

TEST(PngEncode, RoundTripsOpaquePicturesAsRgb) {
  const Image image = gradient(300, 20, 255);
  for (auto effort : {PngEffort::fast, PngEffort::libraryDefaults}) {
    const auto png = encodePng(image, effort);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1a\n");
    const auto decoded = decode(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 300u);
    EXPECT_EQ(decoded->height, 20u);
    EXPECT_EQ(decoded->format & PNG_FORMAT_FLAG_ALPHA, 0u);  // no alpha channel written
    EXPECT_EQ(decoded->rgba, image.rgba);
  }
}

TEST(PngEncode, KeepsTransparency) {
  Image image = gradient(5, 4, 255);
  image.rgba[3] = 0;  // one transparent corner, as a window's rounded corner is
  const auto decoded = decode(encodePng(image).value());
  ASSERT_TRUE(decoded);
  EXPECT_NE(decoded->format & PNG_FORMAT_FLAG_ALPHA, 0u);
  EXPECT_EQ(decoded->rgba, image.rgba);
}

TEST(PngEncode, RefusesEmptyOrInconsistentImages) {
  EXPECT_FALSE(encodePng(Image{}));
  EXPECT_FALSE(encodePng(Image{2, 2, std::vector<std::uint8_t>(3)}));
}

}  // namespace
}  // namespace qh
