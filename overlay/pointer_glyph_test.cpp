#include "overlay/pointer_glyph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

namespace qh {
namespace {

struct Pixel {
  int alpha, red, green, blue;  // premultiplied, as drawn
};

Pixel pixelAt(const platform::PanelPicture& picture, int x, int y) {
  const std::uint32_t p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
          static_cast<int>(p & 0xff)};
}

// Shadows are ink at half alpha; only the shapes themselves come out nearly opaque.
constexpr int SOLID = 200;

const platform::PanelPicture& glyph() {
  static const auto picture = renderPointerGlyph(1);
  return picture;
}

TEST(PointerGlyph, HasThePanelsSizeAtEachScale) {
  EXPECT_EQ(glyph().width, 88);
  EXPECT_EQ(glyph().height, 40);
  const auto retina = renderPointerGlyph(2);
  EXPECT_EQ(retina.width, 176);
  EXPECT_EQ(retina.height, 80);
  EXPECT_EQ(retina.pixels.size(), 176u * 80u);
  EXPECT_TRUE(renderPointerGlyph(0).pixels.empty());
  EXPECT_TRUE(renderPointerGlyph(-1).pixels.empty());
}

TEST(PointerGlyph, TipSitsSixPointsFromTheTopLeft) {
  const auto tip = pixelAt(glyph(), 6, 6);
  EXPECT_GE(tip.alpha, SOLID);
  EXPECT_GE(tip.red, SOLID);  // the white outline around the tip
  const auto retinaTip = pixelAt(renderPointerGlyph(2), 12, 12);
  EXPECT_GE(retinaTip.alpha, SOLID);
  // Up and to the left of the tip nothing is drawn: the shadow falls below the shapes.
  EXPECT_EQ(pixelAt(glyph(), 3, 3).alpha, 0);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(pixelAt(glyph(), 0, i).alpha, 0) << "left column, row " << i;
    EXPECT_EQ(pixelAt(glyph(), i, 0).alpha, 0) << "top row, column " << i;
  }
}

// The arrow's gradient at the centre of pixel (x, y): violet to cyan at 45°, which with y
// growing downwards runs from the top left to the bottom right of the arrow's bounding box
// (6, 6)-(21, 27).
Pixel arrowGradientAt(int x, int y) {
  const double diagonal = (15 + 21) / std::sqrt(2.0);
  const double startX = 13.5 - diagonal / 2 / std::sqrt(2.0), startY = 16.5 - diagonal / 2 / std::sqrt(2.0);
  const double t = ((x + 0.5 - startX) + (y + 0.5 - startY)) / std::sqrt(2.0) / diagonal;
  const auto mix = [t](double from, double to) { return static_cast<int>(std::lround(from + (to - from) * t)); };
  return {255, mix(139, 0), mix(92, 212), mix(246, 255)};
}

TEST(PointerGlyph, ArrowRunsFromVioletAtTheTipToCyanAtTheTail) {
  for (const auto& [x, y] : {std::pair{7, 9}, {8, 12}, {10, 16}, {14, 22}}) {
    const auto drawn = pixelAt(glyph(), x, y), expected = arrowGradientAt(x, y);
    EXPECT_EQ(drawn.alpha, 255) << x << "," << y;
    EXPECT_NEAR(drawn.red, expected.red, 3) << x << "," << y;
    EXPECT_NEAR(drawn.green, expected.green, 3) << x << "," << y;
    EXPECT_NEAR(drawn.blue, expected.blue, 3) << x << "," << y;
  }
  EXPECT_GT(pixelAt(glyph(), 7, 9).red, pixelAt(glyph(), 7, 9).green);    // violet near the tip
  EXPECT_GT(pixelAt(glyph(), 14, 22).green, pixelAt(glyph(), 14, 22).red);  // cyan near the tail
}

TEST(PointerGlyph, TagSpansItsRectangle) {
  const auto& g = glyph();
  // Across the tag's middle row and down its middle column, solid pixels begin and end
  // exactly at the tag's edges: x 24 to 87 and y 18 to 36 (ends exclusive).
  int left = -1, right = -1, top = -1, bottom = -1;
  for (int x = 22; x < 88; ++x) {
    if (pixelAt(g, x, 27).alpha >= SOLID) {
      if (left < 0) left = x;
      right = x;
    }
  }
  for (int y = 14; y < 40; ++y) {
    if (pixelAt(g, 55, y).alpha >= SOLID) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  EXPECT_EQ(left, 24);
  EXPECT_EQ(right, 86);
  EXPECT_EQ(top, 18);
  EXPECT_EQ(bottom, 35);
  // The rim is the gradient, the face inside it is ink.
  const auto rimLeft = pixelAt(g, 55, 18), face = pixelAt(g, 70, 33);
  EXPECT_GT(rimLeft.blue, 150);
  EXPECT_LT(face.red, 40);
  EXPECT_LT(face.blue, 60);
}

TEST(PointerGlyph, LabelIsWhiteInsideTheTag) {
  const auto& g = glyph();
  int whiteInLabel = 0, whiteAfterTag = 0;
  for (int y = 19; y < 35; ++y) {
    for (int x = 38; x < 88; ++x) {
      const auto p = pixelAt(g, x, y);
      const bool white = p.alpha == 255 && p.red > 200 && p.green > 200 && p.blue > 200;
      (x < 86 ? whiteInLabel : whiteAfterTag) += white;
    }
  }
  EXPECT_GT(whiteInLabel, 40);
  EXPECT_EQ(whiteAfterTag, 0) << "the label runs into the tag's rim";
}

TEST(PointerGlyph, EveryDrawingIsTheSame) {
  EXPECT_EQ(renderPointerGlyph(1).pixels, glyph().pixels);
  EXPECT_EQ(renderPointerGlyph(2).pixels, renderPointerGlyph(2).pixels);
}

TEST(PointerGlyph, PixelsArePremultiplied) {
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 88; ++x) {
      const auto p = pixelAt(glyph(), x, y);
      ASSERT_LE(std::max({p.red, p.green, p.blue}), p.alpha) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace qh
