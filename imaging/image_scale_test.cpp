#include "imaging/image_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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

// What the scaler must come within one step of: each target pixel the mean of the source
// area it covers, each source pixel weighed by the part of it covered, in floating point.
Image areaAverage(const Image& source, int width, int height) {
  const double rx = static_cast<double>(source.width) / width, ry = static_cast<double>(source.height) / height;
  // How much of source pixel s the target pixel [begin, end) covers.
  const auto overlap = [](double begin, double end, int s) {
    return std::max(0.0, std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s)));
  };
  Image target = Image::blank(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum[4] = {};
      for (int sy = static_cast<int>(y * ry); sy < std::min<double>(source.height, (y + 1) * ry); ++sy) {
        const double dy = overlap(y * ry, (y + 1) * ry, sy);
        for (int sx = static_cast<int>(x * rx); sx < std::min<double>(source.width, (x + 1) * rx); ++sx) {
          const double share = dy * overlap(x * rx, (x + 1) * rx, sx);
          for (int c = 0; c < 4; ++c) sum[c] += share * pixel(source, sx, sy)[c];
        }
      }
      for (int c = 0; c < 4; ++c) target.row(y)[x * 4 + c] = static_cast<std::uint8_t>(std::lround(sum[c] / (rx * ry)));
    }
  }
  return target;
}

int largestDifference(const Image& a, const Image& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i) largest = std::max(largest, std::abs(a.rgba[i] - b.rgba[i]));
  return largest;
}

// Dark strokes one and two pixels wide on a light ground, as text is: the sharpest edges a
// window shows, which any error in the weights turns into visible fringes.
Image textLike(int w, int h) {
  Image image = filled(w, h, 250, 250, 245);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool stroke = (x % 7 == 1) || (x % 11 < 2 && y % 9 < 6) || (y % 13 == 4 && x % 5 != 0);
      if (!stroke) continue;
      std::uint8_t* p = image.row(y) + x * 4;
      p[0] = 20, p[1] = 24, p[2] = static_cast<std::uint8_t>(30 + x % 3);
    }
  }
  return image;
}

// Every byte, alpha too, pseudo-random: no two neighbours alike.
Image noise(int w, int h) {
  Image image = Image::blank(w, h);
  std::uint32_t state = 0x2545f491u ^ static_cast<std::uint32_t>(w * 7919 + h);
  for (auto& byte : image.rgba) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return image;
}

struct Sizes {
  int sourceWidth, sourceHeight, width, height;
};

std::string describe(const Sizes& s) {
  return std::to_string(s.sourceWidth) + "x" + std::to_string(s.sourceHeight) + " to " + std::to_string(s.width) + "x" +
         std::to_string(s.height);
}

// The ratios captures meet, and the edges of the method.
const Sizes SIZES[] = {
    {2912, 1638, 1456, 819},  // exactly half (a doubled display's window)
    {1920, 1080, 1456, 819},  // maximised on 1920 × 1080, to a 1456 edge
    {1596, 934, 1456, 852},   // just over the edge
    {2560, 1440, 1456, 819},  // maximised on 2560 × 1440
    {1456, 819, 1456, 819},   // exactly at the edge: no scaling
    {4368, 30, 1456, 10},     // a whole factor of three
    {4400, 40, 1000, 9},      // a reduction by more than three, each way
    {700, 300, 1456, 620},    // enlarged about twice
    {1, 300, 1, 97},          // one pixel wide
    {500, 1, 173, 1},         // one pixel high
    {1, 1, 3, 2},             // one pixel, enlarged
    {101, 77, 37, 29},        // odd sizes
    {7, 9, 13, 17},           // enlarged by odd factors
    {999, 3, 10, 1},          // far more reduced one way than the other
    {64, 40, 32, 20},         // a small halving
};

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

// Whole factors (2 and 3 here) give the plain rounded mean, in small pictures and in large
// ones whose rows are shared out between threads: halving by a shortcut of its own, a
// factor of three through the weights, whose error stays well below the 1/18 by which a
// mean of nine values always misses a half.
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

// Text and noise at every ratio of the table come within one step of the exact area
// average, in every channel.
TEST(ScaleByArea, ComesWithinOneStepOfTheAreaAverage) {
  for (const Sizes& s : SIZES) {
    for (const auto& [content, source] : {std::pair{"text", textLike(s.sourceWidth, s.sourceHeight)},
                                          std::pair{"noise", noise(s.sourceWidth, s.sourceHeight)}}) {
      const Image scaled = scaleByArea(source, s.width, s.height);
      EXPECT_LE(largestDifference(scaled, areaAverage(source, s.width, s.height)), 1) << content << ", " << describe(s);
    }
  }
}

TEST(ScaleByArea, SameSizeGivesTheSourceBack) {
  for (const auto& [w, h] : {std::pair{1456, 819}, {1, 1}, {37, 5}}) {
    const Image source = noise(w, h);
    EXPECT_EQ(scaleByArea(source, w, h).rgba, source.rgba) << w << "x" << h;
  }
}

// A source pixel counts by the part of the target pixel it covers however many there are:
// the rounding of a thousand tiny shares must not pile onto one of them. A single bright
// pixel among a thousand is a quarter of a step.
TEST(ScaleByArea, FarReductionsWeighEverySourcePixelAlike) {
  for (const Sizes& s : {Sizes{1, 3001, 1, 3}, Sizes{2999, 1, 2, 1}, Sizes{2500, 2, 3, 1}}) {
    Image source = filled(s.sourceWidth, s.sourceHeight, 0, 0, 0);
    // The first source pixel wholly under each target pixel, white.
    const auto firstWhole = [](int target, int sourceLength, int targetLength) {
      return (target * sourceLength + targetLength - 1) / targetLength;
    };
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        std::uint8_t* p = source.row(firstWhole(y, s.sourceHeight, s.height)) + firstWhole(x, s.sourceWidth, s.width) * 4;
        p[0] = p[1] = p[2] = 255;
      }
    }
    EXPECT_LE(largestDifference(scaleByArea(source, s.width, s.height), areaAverage(source, s.width, s.height)), 1)
        << describe(s);
  }
}

// A picture produced a few rows at a time is reduced from bands that hold only the rows
// each run of target rows reads, the runs of uneven lengths; the result must not differ
// by a single value from reducing the whole picture, at any ratio.
TEST(AreaScaler, BandsGiveTheSameRowsAsTheWholePicture) {
  const int runLengths[] = {1, 5, 2, 13, 3, 8, 1, 21};
  for (const Sizes& s : SIZES) {
    const Image source = noise(s.sourceWidth, s.sourceHeight);
    const Image whole = scaleByArea(source, s.width, s.height);
    const AreaScaler scaler(s.sourceWidth, s.sourceHeight, s.width, s.height);
    Image banded = Image::blank(s.width, s.height);
    for (int first = 0, run = 0; first < s.height; ++run) {
      const int end = std::min(first + runLengths[run % std::size(runLengths)], s.height);
      const auto [sourceFirst, sourceEnd] = scaler.sourceRows(first, end);
      ASSERT_LE(0, sourceFirst);
      ASSERT_LE(sourceEnd, s.sourceHeight);
      Image band = Image::blank(s.sourceWidth, sourceEnd - sourceFirst);
      std::copy(source.row(sourceFirst), source.row(sourceFirst) + band.rgba.size(), band.rgba.begin());
      scaler.scaleRows(band, sourceFirst, banded, first, end);
      first = end;
    }
    EXPECT_EQ(banded.rgba, whole.rgba) << describe(s);
  }
}

// The capture's target picture is not cleared before it is scaled into (Image::forOverwrite):
// every method must write every byte of the rows it is given, the odd last column too.
TEST(AreaScaler, WritesEveryByteOfItsRows) {
  for (const Sizes& c : {Sizes{64, 40, 32, 20}, Sizes{66, 42, 33, 21}, Sizes{90, 60, 30, 20}, Sizes{101, 77, 37, 29},
                         Sizes{30, 20, 45, 31}, Sizes{1, 1, 1, 1}}) {
    Image source = Image::blank(c.sourceWidth, c.sourceHeight);
    for (std::size_t i = 0; i < source.rgba.size(); ++i) source.rgba[i] = static_cast<std::uint8_t>(i * 97 % 251);
    const AreaScaler scaler(c.sourceWidth, c.sourceHeight, c.width, c.height);
    Image overZeros = Image::blank(c.width, c.height);
    Image overOnes = Image::forOverwrite(c.width, c.height);
    std::fill(overOnes.rgba.begin(), overOnes.rgba.end(), 0xff);
    scaler.scaleRows(source, 0, overZeros, 0, c.height);
    scaler.scaleRows(source, 0, overOnes, 0, c.height);
    EXPECT_EQ(overZeros.rgba, overOnes.rgba) << describe(c);
  }
}

}  // namespace
}  // namespace qh
