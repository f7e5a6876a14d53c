#include "platform/x11/x11_glyph_shape.h"

#include <gtest/gtest.h>

#include "overlay/pointer_glyph.h"

namespace qh::platform::x11 {
namespace {

PanelPicture picture(int width, int height, std::vector<std::uint32_t> pixels) {
  return {width, height, std::move(pixels)};
}

constexpr std::uint32_t CLEAR = 0x00000000, HALF = 0x80404040, FAINT = 0x7f3f3f3f, SOLID = 0xff8b5cf6;

TEST(GlyphShape, RunsFollowOpaquePixelsRowByRow) {
  const auto runs = opaqueRuns(picture(4, 3, {CLEAR, SOLID, SOLID, CLEAR,   //
                                              SOLID, CLEAR, CLEAR, SOLID,   //
                                              CLEAR, CLEAR, CLEAR, CLEAR}));
  EXPECT_EQ(runs, (std::vector<PixelRun>{{1, 0, 2}, {0, 1, 1}, {3, 1, 1}}));
}

TEST(GlyphShape, AlphaThresholdKeepsHalfAndDropsBelow) {
  EXPECT_EQ(opaqueRuns(picture(3, 1, {HALF, FAINT, SOLID})), (std::vector<PixelRun>{{0, 0, 1}, {2, 0, 1}}));
  EXPECT_EQ(opaqueRuns(picture(3, 1, {HALF, FAINT, SOLID}), 1), (std::vector<PixelRun>{{0, 0, 3}}));
}

TEST(GlyphShape, RunReachingTheRightEdgeIsClosed) {
  EXPECT_EQ(opaqueRuns(picture(3, 2, {CLEAR, SOLID, SOLID, SOLID, SOLID, SOLID})),
            (std::vector<PixelRun>{{1, 0, 2}, {0, 1, 3}}));
}

TEST(GlyphShape, MalformedPicturesGiveNoRuns) {
  EXPECT_TRUE(opaqueRuns(picture(0, 0, {})).empty());
  EXPECT_TRUE(opaqueRuns(picture(2, 2, {SOLID, SOLID, SOLID})).empty());
}

// The real glyph: its tip is kept, the empty top-left corner and the far right column are
// not, and no run leaves the picture.
TEST(GlyphShape, PointerGlyphOutline) {
  const auto glyph = renderPointerGlyph(1);
  const auto runs = opaqueRuns(glyph);
  ASSERT_FALSE(runs.empty());
  auto covers = [&](int x, int y) {
    for (const auto& run : runs) {
      if (run.y == y && x >= run.x && x < run.x + run.width) return true;
    }
    return false;
  };
  EXPECT_TRUE(covers(6, 6));
  EXPECT_FALSE(covers(0, 0));
  EXPECT_FALSE(covers(50, 2));
  for (const auto& run : runs) {
    EXPECT_GE(run.x, 0);
    EXPECT_LE(run.x + run.width, glyph.width);
    EXPECT_LT(run.y, glyph.height);
  }
}

}  // namespace
}  // namespace qh::platform::x11
