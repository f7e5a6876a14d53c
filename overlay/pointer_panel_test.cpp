#include "overlay/pointer_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qh {
namespace {

TEST(PointerPanel, OriginPutsTheTipOnThePoint) {
  struct Case {
    Point pointer;
    double height;
    Point origin;
  };
  const Case cases[] = {
      {{500, 300}, 1080, {494, 746}},
      {{0, 0}, 982, {-6, 948}},
      {{-1200, 40}, 1080, {-1206, 1006}},  // a display left of the main one: not pulled back
      {{300, 1500}, 1080, {294, -454}},    // below the main display
      {{100000, -100000}, 1080, {99994, 101046}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(panelOriginFor(c.pointer, c.height), c.origin) << c.pointer.x << "," << c.pointer.y;
  }
}

TEST(PointerPanel, SettingsAreThoseOfAQuietOverlay) {
  const auto s = pointerPanelSettings();
  EXPECT_EQ(s.contentRect, (Rect{0, 0, 88, 40}));
  EXPECT_EQ(s.styleMask, 128u);
  EXPECT_EQ(s.backing, 2);
  EXPECT_EQ(s.level, 25);
  EXPECT_EQ(s.sharingType, 0);
  EXPECT_EQ(s.collectionBehavior, 321u);
  EXPECT_FALSE(s.opaque || s.hasShadow || s.hidesOnDeactivate || s.accessibilityElement ||
               s.canBecomeKey || s.canBecomeMain || s.constrainFrameToScreen);
  EXPECT_TRUE(s.clearBackground && s.ignoresMouseEvents);
}

// Records the calls a panel gets, in order.
class RecordingPanel final : public platform::OverlayPanel {
 public:
  std::vector<std::string> calls;
  void setFrameOrigin(Point o) override { calls.push_back("origin " + std::to_string(int(o.x)) + " " + std::to_string(int(o.y))); }
  void orderFrontRegardless() override { calls.push_back("front"); }
  void displayIfNeeded() override { calls.push_back("display"); }
  void orderOut() override { calls.push_back("out"); }
};

class FixedHost final : public platform::OverlayHost {
 public:
  std::unique_ptr<platform::OverlayPanel> createPanel(const platform::PanelSettings&, platform::PanelPainter) override { return nullptr; }
  double mainDisplayHeight() override { return 1080; }
  void postToMainThread(std::function<void()> work) override { work(); }
  void runEventLoop() override {}
};

TEST(PointerPanel, UpdatesMoveRaiseRedrawOrHide) {
  RecordingPanel panel;
  FixedHost host;
  applyOverlayUpdate({POINTER_POSITION, 500.0, 300.0}, panel, host);
  applyOverlayUpdate({POINTER_HIDE, 1.0, 2.0}, panel, host);
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"origin 494 746", "front", "display", "out"}));
}

}  // namespace
}  // namespace qh
