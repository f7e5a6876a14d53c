#include "imaging/png_encode.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "imaging/png_row_filter.h"
#include "imaging/zlib_strips.h"
#include "tests/support/png_library_defaults.h"
#include "tests/support/png_test_pictures.h"

namespace qh {
namespace {

// The tool's own encoder and libpng's, which every round trip must agree with.
using Encoder = std::optional<std::string> (*)(const Image&);
constexpr Encoder ENCODERS[] = {encodePng, encodePngWithLibraryDefaults};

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
  for (const auto encode : ENCODERS) {
    const auto png = encode(image);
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
  for (const auto encode : ENCODERS) {
    const auto decoded = decode(encode(image).value());
    ASSERT_TRUE(decoded);
    EXPECT_NE(decoded->format & PNG_FORMAT_FLAG_ALPHA, 0u);
    EXPECT_EQ(decoded->rgba, image.rgba);
  }
}

// Every split of the work gives a file of the same pixels: odd widths (rows of any length,
// RGB rows not a multiple of eight bytes), a single pixel, more parts than rows, strips
// far shorter than the 32 KiB a strip looks back, and strips longer than it.
TEST(PngEncode, AnySplitIntoPartsKeepsThePixels) {
  const std::tuple<int, int> sizes[] = {{1, 1}, {1, 9}, {9, 1}, {3, 2}, {13, 11}, {127, 33}, {1001, 17}, {2731, 41}};
  for (const auto& [w, h] : sizes) {
    for (const bool transparent : {false, true}) {
      const Image image = interfaceLike(w, h, transparent);
      for (const int parts : {1, 2, 3, 5, 64}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " transparent " << transparent << " parts " << parts);
        const auto png = encodePngInParts(image, parts);
        ASSERT_TRUE(png);
        const auto decoded = decode(*png);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, static_cast<png_uint_32>(w));
        EXPECT_EQ(decoded->height, static_cast<png_uint_32>(h));
        EXPECT_EQ((decoded->format & PNG_FORMAT_FLAG_ALPHA) != 0, transparent);
        EXPECT_EQ(decoded->rgba, image.rgba);
      }
    }
  }
}

// The image data of a PNG file: its IDAT chunks' contents, joined.
std::string imageData(const std::string& png) {
  std::string data;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(png[i])); };
    const std::uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    if (png.compare(at + 4, 4, "IDAT") == 0) data += png.substr(at + 8, length);
    at += 12 + length;
  }
  return data;
}

// The zlib stream made the plain way: every row packed and filtered into one buffer first.
std::optional<std::string> fromWholeFilteredImage(const Image& image, bool rgb, int parts) {
  const int bpp = rgb ? 3 : 4;
  const std::size_t length = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(bpp);
  std::vector<std::uint8_t> packed(length * static_cast<std::size_t>(image.height));
  for (std::size_t pixel = 0; pixel < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height); ++pixel) {
    std::memcpy(packed.data() + pixel * static_cast<std::size_t>(bpp), image.rgba.data() + pixel * 4, static_cast<std::size_t>(bpp));
  }
  std::vector<std::uint8_t> filtered((length + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = packed.data() + static_cast<std::size_t>(y) * length;
    filterRow(row, y > 0 ? row - length : nullptr, length, bpp, filtered.data() + static_cast<std::size_t>(y) * (length + 1));
  }
  return zlibInStrips(filtered, length + 1, parts);
}

// The encoder filters rows a few at a time as each strip's compressor asks for them; the
// stream must be exactly the one made from the whole filtered image, at every split.
TEST(PngEncode, RowsFilteredAsNeededGiveTheWholeImagesStream) {
  const std::tuple<int, int> sizes[] = {{1, 1}, {9, 1}, {13, 11}, {1001, 17}, {2731, 41}, {1456, 200}};
  for (const auto& [w, h] : sizes) {
    for (const bool transparent : {false, true}) {
      const Image image = interfaceLike(w, h, transparent);
      for (const int parts : {1, 2, 3, 5}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " transparent " << transparent << " parts " << parts);
        const auto png = encodePngInParts(image, parts);
        ASSERT_TRUE(png);
        const auto expected = fromWholeFilteredImage(image, !transparent, std::min(parts, h));
        ASSERT_TRUE(expected);
        EXPECT_EQ(imageData(*png), *expected);
      }
    }
  }
}

// Interface pictures pack well with the fast settings: well within 1.4 × what libpng's
// defaults give, whatever the split.
TEST(PngEncode, StaysCloseToTheLibraryDefaultsInSize) {
  const Image image = interfaceLike(1001, 300, false);
  const auto defaults = encodePngWithLibraryDefaults(image).value().size();
  for (const int parts : {1, 2, 4}) {
    const auto size = encodePngInParts(image, parts).value().size();
    EXPECT_LE(static_cast<double>(size), 1.4 * static_cast<double>(defaults)) << parts << " parts";
  }
}

TEST(PngEncode, RefusesEmptyOrInconsistentImages) {
  for (const auto encode : ENCODERS) {
    EXPECT_FALSE(encode(Image{}));
    EXPECT_FALSE(encode(Image{2, 2, PixelBytes(3, 0)}));
  }
  EXPECT_FALSE(encodePngInParts(Image{0, 5, {}}, 2));
}

}  // namespace
}  // namespace qh
