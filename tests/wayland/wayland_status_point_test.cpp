// Status, the screen request and point in a headless sway session, with foot (a Wayland
// client) and xterm (an X client through Xwayland).
#include <gtest/gtest.h>

#include "tests/harness.h"
#include "tests/wayland/sway_desktop.h"

namespace qh::test {
namespace {

constexpr const char* NO_APP = "macOS could not identify the app at that point. Take a fresh screenshot and retry.";

Result runTool(const std::string& mode, const std::string& input = "", const std::vector<std::string>& env = {}) {
  return run({.args = {mode}, .input = input, .env = env});
}

json pointAt(double x, double y) {
  const auto result = runTool("--computer-point", json({{"x", x}, {"y", y}}).dump());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.lines.size(), 1u);
  return lastLine(result);
}

json named(const std::string& bundleId) { return {{"ok", true}, {"bundleId", bundleId}}; }
const json NOTHING = {{"ok", false}, {"message", NO_APP}};

TEST(WaylandStatus, ScreenCopyGrantsTheScreenAndTheToolsSeatTheInput) {
  SwayDesktop desktop;
  const auto status = runTool("--computer-status");
  EXPECT_EQ(status.status, 0);
  ASSERT_EQ(status.lines.size(), 1u);
  EXPECT_EQ(status.lines[0], json({{"ok", true}, {"input", true}, {"screen", true}}));
  const auto request = runTool("--computer-request-screen");
  ASSERT_EQ(request.lines.size(), 1u);
  EXPECT_EQ(request.lines[0], json({{"ok", true}, {"granted", true}}));
}

// Capture needs both the screen copy (a Wayland global) and the windows (sway's IPC).
TEST(WaylandStatus, WithoutTheCompositorOrItsIpcTheScreenIsNotGranted) {
  SwayDesktop desktop;
  const std::vector<std::vector<std::string>> cases = {
      {"WAYLAND_DISPLAY=qh-no-such-display"},
      {"SWAYSOCK="},
      {"WAYLAND_DISPLAY=qh-no-such-display", "SWAYSOCK=/nonexistent/sway.sock"},
  };
  for (const auto& env : cases) {
    const auto status = runTool("--computer-status", "", env);
    ASSERT_EQ(status.lines.size(), 1u) << env[0];
    EXPECT_EQ(status.lines[0], json({{"ok", true}, {"input", false}, {"screen", false}})) << env[0];
    const auto capture = runTool(
        "--computer-capture", R"({"display":{"x":0,"y":0,"width":1600,"height":1000},"bundleId":"foot","maxEdge":800})",
        env);
    EXPECT_EQ(lastLine(capture)["code"], "screen_permission") << env[0];
  }
  const auto point = runTool("--computer-point", R"({"x":10,"y":10})", {"SWAYSOCK=/nonexistent/sway.sock"});
  EXPECT_EQ(lastLine(point), NOTHING);
}

// foot and xterm side by side, tiled; a second foot floating over the xterm.
TEST(WaylandPoint, NamesTheAppOfTheTopmostWindowThere) {
  SwayDesktop desktop;
  const pid_t left = desktop.start({"foot", "--app-id=qh.point.tiled"});
  ASSERT_FALSE(desktop.waitForWindow(left).is_null());
  const pid_t right = desktop.start({"xterm", "-class", "QhPointXterm"});
  ASSERT_FALSE(desktop.waitForWindow(right).is_null());
  const pid_t floating = desktop.start({"foot", "--app-id=qh.point.floating"});
  ASSERT_FALSE(desktop.waitForWindow(floating).is_null());
  ASSERT_TRUE(desktop.command("[pid=" + std::to_string(floating) +
                              "] floating enable, resize set 300 200, move position 1000 400"));
  // foot is placed first and given sway's title bar once it has agreed to it.
  const json above = desktop.waitForWindow(
      floating, [](const json& w) { return nodeRect(w).x == 1000 && w.value("border", "") == "normal"; });
  const json tiled = desktop.waitForWindow(left);
  const json xterm = desktop.waitForWindow(right, [](const json& w) { return nodeRect(w).x >= 800; });
  ASSERT_FALSE(above.is_null() || tiled.is_null() || xterm.is_null());
  const Rect xtermArea = clientRect(xterm), floatingArea = clientRect(above);
  ASSERT_TRUE(xtermArea.intersects(floatingArea));

  const Rect tiledArea = clientRect(tiled);
  EXPECT_EQ(pointAt(tiledArea.x + tiledArea.width / 2, tiledArea.y + tiledArea.height / 2), named("qh.point.tiled"));
  EXPECT_EQ(pointAt(xtermArea.x + 10, xtermArea.y + 10), named("QhPointXterm"));
  // Where both lie, the floating window, and its title bar is its own.
  EXPECT_EQ(pointAt(floatingArea.x + 150, floatingArea.y + 100), named("qh.point.floating"));
  EXPECT_EQ(pointAt(floatingArea.x + 150, nodeRect(above).y - 5), named("qh.point.floating"));
}

TEST(WaylandPoint, NoWindowThereGivesTheNoAppFailure) {
  SwayDesktop desktop;
  const pid_t foot = desktop.start({"foot", "--app-id=qh.point.hidden"});
  ASSERT_FALSE(desktop.waitForWindow(foot).is_null());
  EXPECT_EQ(pointAt(800, 500), named("qh.point.hidden"));
  // The window fills workspace 1, out of view once workspace 2 is shown.
  ASSERT_TRUE(desktop.command("workspace 2"));
  EXPECT_EQ(pointAt(800, 500), NOTHING);
  EXPECT_EQ(pointAt(-50, -50), NOTHING);  // on no output
}

}  // namespace
}  // namespace qh::test
