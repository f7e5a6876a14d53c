#include "platform/wayland/wayland_overlay_placement.h"

#include <gtest/gtest.h>

#include <limits>

namespace qh::platform::wayland {
namespace {

// Two outputs side by side, the left one at the layout's origin, and a smaller one below
// the right one.
const std::vector<LayoutBox> OUTPUTS = {{0, 0, 1600, 1000}, {1600, 0, 1280, 800}, {1600, 800, 640, 480}};

TEST(WaylandOverlayPlacement, TopLeftTurnsTheBottomLeftOriginIntoLayoutCoordinates) {
  const struct {
    Point origin;
    double displayHeight;
    LayoutPosition expected;
  } cases[] = {
      {{494, 746}, 1080, {494, 294}},          // the tip at (500, 300), 6 in from the top left
      {{-206, 926}, 1000, {-206, 34}},         // left of the main display: not pulled back
      {{10.4, 20.6}, 1000, {10, 939}},         // rounded to whole pixels
      {{1e12, -1e12}, 1000, {10000000, 10000000}},  // held far out, without overflow
      {{std::numeric_limits<double>::quiet_NaN(), 0}, 1000, {0, 960}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layoutTopLeft(c.origin, c.displayHeight, 40), c.expected) << c.origin.x << "," << c.origin.y;
  }
}

TEST(WaylandOverlayPlacement, APanelIsOnEveryOutputItOverlapsAtItsMarginsThere) {
  const struct {
    LayoutPosition topLeft;
    std::vector<std::size_t> outputs;
    std::vector<Margins> margins;
  } cases[] = {
      {{494, 294}, {0}, {{294, 494}}},
      {{1550, 100}, {0, 1}, {{100, 1550}, {100, -50}}},        // across the edge between two outputs
      {{1590, 790}, {0, 1, 2}, {{790, 1590}, {790, -10}, {-10, -10}}},  // where three meet
      {{-50, 10}, {0}, {{10, -50}}},                           // partly left of every output
      {{-88, 10}, {}, {}},                                     // its right edge touches the layout: none
      {{2300, 900}, {}, {}},                                   // in the gap below the middle output
  };
  for (const auto& c : cases) {
    const LayoutBox panel{c.topLeft.x, c.topLeft.y, 88, 40};
    const auto under = outputsUnder(panel, OUTPUTS);
    EXPECT_EQ(under, c.outputs) << c.topLeft.x << "," << c.topLeft.y;
    for (std::size_t i = 0; i < under.size() && i < c.margins.size(); ++i) {
      EXPECT_EQ(marginsOn(OUTPUTS[under[i]], c.topLeft), c.margins[i]) << c.topLeft.x << "," << c.topLeft.y;
    }
  }
}

TEST(WaylandOverlayPlacement, TheMainDisplayIsTheOutputAtTheOrigin) {
  EXPECT_EQ(mainDisplayHeight(OUTPUTS), 1000);
  EXPECT_EQ(mainDisplayHeight({{1600, 0, 1280, 800}, {0, 0, 1600, 1000}}), 1000);
  EXPECT_EQ(mainDisplayHeight({{100, 0, 1280, 800}, {2000, 0, 1600, 1000}}), 800);  // none there: the first
  EXPECT_EQ(mainDisplayHeight({}), 0);
}

}  // namespace
}  // namespace qh::platform::wayland
