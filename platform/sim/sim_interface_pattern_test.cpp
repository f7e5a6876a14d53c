#include "platform/sim/sim_interface_pattern.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "imaging/image_scale.h"

namespace qh::sim {
namespace {

// Drawing in bands at the same time must not change a pixel: every band draws the same
// shapes with the same random choices, each clipped to its own rows.
TEST(InterfacePattern, BandsDrawTheSamePicture) {
  for (const auto& [w, h] : {std::pair{2912, 1638}, {230, 408}, {7, 3}, {1, 1}}) {
    const Image whole = interfacePatternInBands(w, h, 1);
    ASSERT_EQ(whole.rgba.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (const int bands : {2, 3, 7}) EXPECT_EQ(interfacePatternInBands(w, h, bands).rgba, whole.rgba) << w << "x" << h << " in " << bands;
  }
}

// Drawn and reduced a few rows at a time, the picture must equal the whole picture reduced.
TEST(InterfacePattern, ScaledWhileDrawnEqualsDrawnThenScaled) {
  for (const auto& [w, h, tw, th] : {std::tuple{2912, 1638, 1456, 819}, {1200, 900, 400, 300}, {1001, 777, 731, 389},
                                     {640, 400, 640, 400}}) {
    EXPECT_EQ(interfacePatternScaled(w, h, tw, th).rgba, scaleByArea(interfacePattern(w, h), tw, th).rgba)
        << w << "x" << h << " to " << tw << "x" << th;
  }
}

TEST(InterfacePattern, HasFlatAreasAndStrokesAllOpaque) {
  const Image image = interfacePattern(1200, 800);
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    ASSERT_EQ(image.rgba[i + 3], 255);
    colours.insert(std::uint32_t{image.rgba[i]} << 16 | std::uint32_t{image.rgba[i + 1]} << 8 | image.rgba[i + 2]);
  }
  EXPECT_TRUE(colours.count(0xffffff));  // the window's white
  EXPECT_TRUE(colours.count(0x1d1d1f));  // text
  EXPECT_GT(colours.size(), 8u);
}

}  // namespace
}  // namespace qh::sim
