#include "platform/wayland/wayland_desktop.h"

#include <gtest/gtest.h>

namespace qh::platform::wayland {
namespace {

CompositorWindow window(std::uint32_t id, const Rect& frame, bool visible = true) {
  CompositorWindow w;
  w.id = id;
  w.pid = static_cast<std::int32_t>(100 + id);
  w.frame = frame;
  // A title bar of 20 above, a border of 2 around.
  w.outerFrame = {frame.x - 2, frame.y - 20, frame.width + 4, frame.height + 22};
  w.visible = visible;
  return w;
}

// Front to back: a small window over the left one; the right one beside them; one out of view.
CompositorDesktop desktop() {
  CompositorDesktop d;
  d.windows = {window(1, {300, 300, 200, 100}), window(2, {2, 20, 796, 978}), window(3, {802, 20, 796, 978}),
               window(4, {2, 20, 796, 978}, false)};
  d.outputs = {{"LEFT", {0, 0, 800, 1000}}, {"RIGHT", {800, 0, 800, 1000}}};
  return d;
}

TEST(WaylandDesktop, WindowAtIsTheFrontMostShownThereDecorationIncluded) {
  const auto d = desktop();
  const struct {
    Point point;
    std::optional<std::int32_t> pid;
    std::optional<std::uint32_t> expected;
  } cases[] = {
      {{400, 350}, std::nullopt, 1u},  // where 1 lies over 2
      {{400, 285}, std::nullopt, 1u},  // 1's title bar
      {{100, 100}, std::nullopt, 2u},
      {{400, 350}, 102, 2u},           // among process 102's windows only
      {{1000, 500}, std::nullopt, 3u},
      {{1000, 500}, 101, std::nullopt},
      {{-5, 500}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto* found = windowAt(d, c.point, c.pid);
    EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.expected) << c.point.x << "," << c.point.y;
  }
}

TEST(WaylandDesktop, ShownWholeWhenVisibleAndNothingInFrontOverlaps) {
  const auto d = desktop();
  EXPECT_TRUE(shownWhole(d, d.windows[0]));
  EXPECT_FALSE(shownWhole(d, d.windows[1]));  // under 1
  EXPECT_TRUE(shownWhole(d, d.windows[2]));   // 1's decoration ends at 502, short of 802
  EXPECT_FALSE(shownWhole(d, d.windows[3]));  // out of view
  auto beside = d;
  beside.windows[0].outerFrame.x = 798;  // now 1's border reaches into 3
  beside.windows[0].outerFrame.width = 10;
  EXPECT_FALSE(shownWhole(beside, beside.windows[2]));
  EXPECT_FALSE(shownWhole(d, window(9, {0, 0, 10, 10})));  // not on the desktop
}

TEST(WaylandDesktop, OutputHoldingTheWholeArea) {
  const auto d = desktop();
  const auto* left = outputHolding(d, {0, 0, 800, 1000});
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->name, "LEFT");
  const auto* right = outputHolding(d, {802, 20, 796, 978});
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->name, "RIGHT");
  EXPECT_EQ(outputHolding(d, {700, 20, 200, 100}), nullptr);  // across both
  EXPECT_EQ(outputHolding(d, {1500, 900, 200, 200}), nullptr);  // partly off every output
}

}  // namespace
}  // namespace qh::platform::wayland
