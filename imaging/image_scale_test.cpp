#include "imaging/image_scale.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qh {
namespace {

Image filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Image image = Image::blank(w, h);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = r;
    image.rgba[i + 1] = g;
    image.rgba[i + 2] = b;
    image.rgba[i + 3] = 255;
  }
  return image;
}

const std::uint8_t* pixel(const Image& image, int x, int y) { return image.row(y) + x * 4; }

TEST(ScaleByArea, FlatAreaKeepsItsExactColour) {
  for (auto [w, h] : {std::pair{1456, 819}, {7, 3}, {1, 1}, {3000, 1}}) {
    const auto scaled = scaleByArea(filled(2912, 1638, 12, 200, 255), w, h);
    ASSERT_EQ(scaled.width, w);
    ASSERT_EQ(scaled.height, h);
    for (std::size_t i = 0; i < scaled.rgba.size(); i += 4) {
      ASSERT_EQ(scaled.rgba[i], 12);
      ASSERT_EQ(scaled.rgba[i + 1], 200);
      ASSERT_EQ(scaled.rgba[i + 2], 255);
      ASSERT_EQ(scaled.rgba[i + 3], 255);
    }
  }
}

// A one-pixel line in a halved picture becomes a half-strength line: every source pixel
// counts, where picking pixels would keep the line at full strength or drop it altogether.
TEST(ScaleByArea, ThinLinesAverageInsteadOfVanishing) {
  Image source = filled(8, 8, 255, 255, 255);
  for (int y = 0; y < 8; ++y) {
    std::uint8_t* p = source.row(y) + 3 * 4;  // a black column at x = 3
    p[0] = p[1] = p[2] = 0;
  }
  const auto scaled = scaleByArea(source, 4, 4);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(pixel(scaled, 0, y)[0], 255);
    EXPECT_EQ(pixel(scaled, 1, y)[0], 128);  // 127.5 rounds up
    EXPECT_EQ(pixel(scaled, 2, y)[0], 255);
  }
}

// Whole factors (2 and 3 here) take a shortcut that must give the plain rounded mean, in
// small pictures and in large ones whose rows are shared out between threads.
TEST(ScaleByArea, WholeFactorsGiveTheRoundedMean) {
  for (int k : {2, 3}) {
    for (const auto& [w, h] : {std::pair{2, 1}, {3, 2}, {517, 301}}) {
      Image source = Image::blank(w * k, h * k);
      for (std::size_t i = 0; i < source.rgba.size(); ++i) source.rgba[i] = static_cast<std::uint8_t>(i * 37 % 251);
      const auto scaled = scaleByArea(source, w, h);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          for (int c = 0; c < 4; ++c) {
            int total = 0;
            for (int dy = 0; dy < k; ++dy)
              for (int dx = 0; dx < k; ++dx) total += pixel(source, x * k + dx, y * k + dy)[c];
            ASSERT_EQ(pixel(scaled, x, y)[c], (total + k * k / 2) / (k * k)) << "factor " << k << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

// A large reduction by a fractional ratio is shared out between threads by rows; every
// row must come out as it does alone. Rows that are all alike must scale to one row.
TEST(ScaleByArea, LargeFractionalReductionScalesEveryRowAlike) {
  Image row = Image::blank(1001, 1);
  for (std::size_t i = 0; i < row.rgba.size(); ++i) row.rgba[i] = static_cast<std::uint8_t>(i * 53 % 241);
  Image source = Image::blank(1001, 1500);
  for (int y = 0; y < source.height; ++y) std::copy(row.rgba.begin(), row.rgba.end(), source.row(y));
  const auto alone = scaleByArea(row, 700, 1);
  const auto scaled = scaleByArea(source, 700, 1049);
  for (int y = 0; y < scaled.height; ++y) {
    ASSERT_TRUE(std::equal(alone.rgba.begin(), alone.rgba.end(), scaled.row(y))) << "row " << y;
  }
}

TEST(ScaleByArea, FractionalRatioWeighsPartialCoverage) {
  // Three source columns 0, 90, 180 into two target pixels: each covers 1.5 source pixels.
  Image source = Image::blank(3, 1);
  const std::uint8_t values[] = {0, 90, 180};
  for (int x = 0; x < 3; ++x) {
    std::uint8_t* p = source.row(0) + x * 4;
    p[0] = p[1] = p[2] = values[x];
    p[3] = 255;
  }
  const auto scaled = scaleByArea(source, 2, 1);
  EXPECT_EQ(pixel(scaled, 0, 0)[0], 30);   // (0 + 0.5 × 90) / 1.5
  EXPECT_EQ(pixel(scaled, 1, 0)[0], 150);  // (0.5 × 90 + 180) / 1.5
}

TEST(ScaleByArea, EnlargementKeepsColours) {
  Image source = filled(2, 1, 0, 0, 0);
  std::uint8_t* right = source.row(0) + 4;
  right[0] = 255;
  const auto scaled = scaleByArea(source, 4, 2);
  EXPECT_EQ(pixel(scaled, 0, 1)[0], 0);
  EXPECT_EQ(pixel(scaled, 3, 1)[0], 255);
}

// A picture produced a few rows at a time is reduced from bands that hold only the rows
// each chunk of target rows reads; the result must not differ by a single value from
// reducing the whole picture, with every method (halving, a whole factor, weights).
TEST(AreaScaler, BandsGiveTheSameRowsAsTheWholePicture) {
  struct Case {
    int sourceWidth, sourceHeight, width, height, chunkRows;
  };
  for (const Case& c : {Case{64, 40, 32, 20, 3}, Case{90, 60, 30, 20, 7}, Case{101, 77, 37, 29, 4},
                        Case{50, 31, 49, 30, 1}}) {
    Image source = Image::blank(c.sourceWidth, c.sourceHeight);
    for (std::size_t i = 0; i < source.rgba.size(); ++i) source.rgba[i] = static_cast<std::uint8_t>(i * 97 % 251);
    const Image whole = scaleByArea(source, c.width, c.height);
    const AreaScaler scaler(c.sourceWidth, c.sourceHeight, c.width, c.height);
    Image banded = Image::blank(c.width, c.height);
    for (int first = 0; first < c.height; first += c.chunkRows) {
      const int end = std::min(first + c.chunkRows, c.height);
      const auto [sourceFirst, sourceEnd] = scaler.sourceRows(first, end);
      ASSERT_LE(0, sourceFirst);
      ASSERT_LE(sourceEnd, c.sourceHeight);
      Image band = Image::blank(c.sourceWidth, sourceEnd - sourceFirst);
      std::copy(source.row(sourceFirst), source.row(sourceFirst) + band.rgba.size(), band.rgba.begin());
      scaler.scaleRows(band, sourceFirst, banded, first, end);
    }
    EXPECT_EQ(banded.rgba, whole.rgba) << c.sourceWidth << "x" << c.sourceHeight << " to " << c.width << "x" << c.height;
  }
}

// The capture's target picture is not cleared before it is scaled into (Image::forOverwrite):
// every method must write every byte of the rows it is given, the odd last column too.
TEST(AreaScaler, WritesEveryByteOfItsRows) {
  struct Case {
    int sourceWidth, sourceHeight, width, height;
  };
  for (const Case& c : {Case{64, 40, 32, 20}, Case{66, 42, 33, 21}, Case{90, 60, 30, 20}, Case{101, 77, 37, 29},
                        Case{30, 20, 45, 31}, Case{1, 1, 1, 1}}) {
    Image source = Image::blank(c.sourceWidth, c.sourceHeight);
    for (std::size_t i = 0; i < source.rgba.size(); ++i) source.rgba[i] = static_cast<std::uint8_t>(i * 97 % 251);
    const AreaScaler scaler(c.sourceWidth, c.sourceHeight, c.width, c.height);
    Image overZeros = Image::blank(c.width, c.height);
    Image overOnes = Image::forOverwrite(c.width, c.height);
    std::fill(overOnes.rgba.begin(), overOnes.rgba.end(), 0xff);
    scaler.scaleRows(source, 0, overZeros, 0, c.height);
    scaler.scaleRows(source, 0, overOnes, 0, c.height);
    EXPECT_EQ(overZeros.rgba, overOnes.rgba) << c.sourceWidth << "x" << c.sourceHeight << " to " << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace qh
