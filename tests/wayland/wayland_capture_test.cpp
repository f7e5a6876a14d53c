// Window capture in a headless sway session. The compositor's copy of a window shown
// whole is the window's own pixels, read from an X client whose every pixel is known; a
// window that is covered, on a workspace out of view or put away in the scratchpad gives
// a failure, never another window's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/harness.h"
#include "tests/png_pixels.h"
#include "tests/wayland/sway_desktop.h"
#include "tests/x11/x_eventually.h"

namespace qh::test {
namespace {

constexpr const char* QUADRANTS_CLASS = "QhQuadrants";
constexpr const char* NO_IMAGE = "macOS could not capture the approved window. Check computer status before retrying.";
constexpr const char* NO_WINDOW = "The approved app has no visible window. Open its window and try again.";
constexpr const char* APP_CHANGED = "The approved window changed. Reopen the intended app and take a fresh screenshot.";

// The quadrants' colours (tests/wayland/fixtures/quadrants.c).
constexpr const char* TOP_LEFT = "#ff0000";
constexpr const char* TOP_RIGHT = "#00ff00";
constexpr const char* BOTTOM_LEFT = "#0000ff";
constexpr const char* BOTTOM_RIGHT = "#ffff00";

std::string expectedColour(int x, int y, int width, int height) {
  const bool left = x < width / 2, top = y < height / 2;
  return top ? (left ? TOP_LEFT : TOP_RIGHT) : (left ? BOTTOM_LEFT : BOTTOM_RIGHT);
}

json captureRequest(int maxEdge, bool background) {
  return {{"display", {{"x", 0}, {"y", 0}, {"width", 1600}, {"height", 1000}}},
          {"bundleId", QUADRANTS_CLASS},
          {"maxEdge", maxEdge},
          {"background", background}};
}

json capture(int maxEdge, bool background = true) {
  const auto result = run({.args = {"--computer-capture"}, .input = captureRequest(maxEdge, background).dump()});
  EXPECT_EQ(result.status, 0);
  return lastLine(result);
}

std::optional<Pixels> imageOf(const json& line) {
  if (!line.contains("imageBase64")) return std::nullopt;
  const auto png = base64Decode(line["imageBase64"].get<std::string>());
  return png ? decodePng(*png) : std::nullopt;
}

// The fixture, floating at its own size (it then paints once, at that size), once shown.
json showQuadrants(SwayDesktop& desktop) {
  EXPECT_TRUE(desktop.command(std::string("for_window [class=\"^") + QUADRANTS_CLASS + "$\"] floating enable"));
  const pid_t pid = desktop.start({QH_QUADRANTS, QUADRANTS_CLASS});
  return desktop.waitForWindow(pid, [](const json& w) { return w.value("type", "") == "floating_con"; });
}

// A capture once the fixture has painted: it is shown before its first drawing arrives.
json captureOncePainted(int maxEdge, bool background = true) {
  json line;
  eventually([&] {
    line = capture(maxEdge, background);
    const auto image = imageOf(line);
    return image && image->colourAt(0, 0) == TOP_LEFT;
  });
  return line;
}

TEST(WaylandCapture, WindowShownWholeGivesItsOwnPixels) {
  SwayDesktop desktop;
  const json shown = showQuadrants(desktop);
  ASSERT_FALSE(shown.is_null());

  // In front (a new window has the focus), at full size: every pixel is the window's.
  const json line = captureOncePainted(1456, /*background=*/false);
  ASSERT_EQ(line["ok"], true) << line;
  EXPECT_EQ(line["targetPid"], shown["pid"]);
  const json window = desktop.waitForWindow(shown["pid"].get<pid_t>());  // where it lies once painted
  ASSERT_FALSE(window.is_null());
  const Rect area = clientRect(window);
  EXPECT_EQ(line["windowId"], window["id"]);
  EXPECT_EQ(line["bounds"], json({{"x", area.x}, {"y", area.y}, {"width", area.width}, {"height", area.height}}));
  const auto image = imageOf(line);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, static_cast<int>(area.width));
  ASSERT_EQ(image->height, static_cast<int>(area.height));
  int wrong = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) wrong += image->colourAt(x, y) != expectedColour(x, y, image->width, image->height);
  }
  EXPECT_EQ(wrong, 0);

  // Reduced: the longer edge at 100 pixels, each quadrant's middle still its colour.
  const auto small = imageOf(capture(100));
  ASSERT_TRUE(small);
  const double scale = 100.0 / std::max(area.width, area.height);
  EXPECT_EQ(small->width, static_cast<int>(std::lround(area.width * scale)));
  EXPECT_EQ(small->height, static_cast<int>(std::lround(area.height * scale)));
  for (const auto& [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}}) {
    const int x = static_cast<int>(small->width * fx), y = static_cast<int>(small->height * fy);
    EXPECT_EQ(small->colourAt(x, y), expectedColour(x, y, small->width, small->height)) << fx << "," << fy;
  }
}

// Each case changes a captured window's place and expects the capture's failure.
TEST(WaylandCapture, CoveredOutOfViewOrPutAwayGivesAFailureNeverOtherPixels) {
  struct Case {
    const char* name;
    std::function<bool(SwayDesktop&, const json& window)> change;
    json expected;
  };
  const auto moved = [](const char* where) {
    return [where](SwayDesktop& desktop, const json& window) {
      return desktop.command("[con_id=" + window["id"].dump() + "] " + where);
    };
  };
  const Case cases[] = {
      {"covered by a floating foot",
       [](SwayDesktop& desktop, const json& window) {
         const Rect area = clientRect(window);
         const pid_t foot = desktop.start({"foot", "--app-id=qh.capture.cover"});
         if (desktop.waitForWindow(foot).is_null()) return false;
         const std::string position = std::to_string(static_cast<int>(area.x + area.width / 2)) + " " +
                                      std::to_string(static_cast<int>(area.y + area.height / 2));
         desktop.command("[pid=" + std::to_string(foot) + "] floating enable, resize set 200 150, move position " +
                         position);
         return !desktop.waitForWindow(foot, [&](const json& w) { return clientRect(w).intersects(area); }).is_null();
       },
       {{"ok", false}, {"code", "failed"}, {"message", NO_IMAGE}}},
      {"on a workspace out of view", moved("move to workspace 3"),
       {{"ok", false}, {"code", "app_changed"}, {"message", NO_WINDOW}}},
      {"in the scratchpad", moved("move scratchpad"), {{"ok", false}, {"code", "app_changed"}, {"message", APP_CHANGED}}},
  };
  for (const auto& c : cases) {
    SwayDesktop desktop;
    const json window = showQuadrants(desktop);
    ASSERT_FALSE(window.is_null()) << c.name;
    ASSERT_EQ(captureOncePainted(400)["ok"], true) << c.name;
    ASSERT_TRUE(c.change(desktop, window)) << c.name;
    EXPECT_EQ(capture(400), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace qh::test
