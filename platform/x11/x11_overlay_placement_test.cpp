// GoogleTest comes before the X headers, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include "overlay/pointer_panel.h"
#include "platform/x11/x11_overlay_placement.h"

namespace qh::platform::x11 {
namespace {

constexpr Window PANEL = 0x400001, OTHER = 0x600007;

// The seam's origin for a pointer at (x, y), taken back to root coordinates, puts the
// panel's top-left corner 6 pixels up and left of the pointer on any display height.
TEST(OverlayPlacement, PointerOriginsComeBackToTheTipOffset) {
  struct Case {
    Point pointer;
    double height;
    RootPosition expected;
  };
  for (const auto& c : {Case{{500, 300}, 1080, {494, 294}}, Case{{0, 0}, 1000, {-6, -6}},
                        Case{{-1500, 20}, 768, {-1506, 14}}, Case{{799.6, 10.4}, 600, {794, 4}}}) {
    EXPECT_EQ(rootPositionFor(panelOriginFor(c.pointer, c.height), c.height, 40), c.expected)
        << c.pointer.x << "," << c.pointer.y;
  }
}

TEST(OverlayPlacement, FarPositionsAreHeldWithinTheProtocolsRange) {
  EXPECT_EQ(rootPositionFor({100000, -100000}, 1000, 40), (RootPosition{30000, 30000}));
  EXPECT_EQ(rootPositionFor({-100000, 100000}, 1000, 40), (RootPosition{-30000, -30000}));
}

XEvent event(int type) {
  XEvent e{};
  e.type = type;
  return e;
}

TEST(OverlayPlacement, WhichEventsCoverThePanel) {
  XEvent mapped = event(MapNotify);
  mapped.xmap.window = OTHER;
  EXPECT_TRUE(coversPanel(mapped, PANEL));
  mapped.xmap.window = PANEL;
  EXPECT_FALSE(coversPanel(mapped, PANEL));

  XEvent restacked = event(ConfigureNotify);
  restacked.xconfigure.window = OTHER;
  restacked.xconfigure.above = PANEL;  // now directly over the panel
  EXPECT_TRUE(coversPanel(restacked, PANEL));
  restacked.xconfigure.above = 0x700001;  // somewhere else in the stack
  EXPECT_FALSE(coversPanel(restacked, PANEL));
  restacked.xconfigure.window = PANEL;  // the panel's own raise
  restacked.xconfigure.above = OTHER;
  EXPECT_FALSE(coversPanel(restacked, PANEL));

  XEvent circulated = event(CirculateNotify);
  circulated.xcirculate.window = OTHER;
  circulated.xcirculate.place = PlaceOnTop;
  EXPECT_TRUE(coversPanel(circulated, PANEL));
  circulated.xcirculate.place = PlaceOnBottom;
  EXPECT_FALSE(coversPanel(circulated, PANEL));

  for (const int type : {UnmapNotify, DestroyNotify, CreateNotify, Expose}) {
    EXPECT_FALSE(coversPanel(event(type), PANEL)) << type;
  }
}

}  // namespace
}  // namespace qh::platform::x11
