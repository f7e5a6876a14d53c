// What the Wayland backend does not offer fails clearly: the pointer and keyboard tools
// as without the permission to post input, the watcher, which has no failure of its own
// for it, with status 70 and a line that names what is missing.
#include <gtest/gtest.h>

#include "tests/harness.h"
#include "tests/wayland/sway_desktop.h"

namespace qh::test {
namespace {

constexpr const char* NO_INPUT = "Enable Accessibility for the running Quillaven app, then retry.";

TEST(WaylandUnavailable, PointerAndKeyboardFailAsWithoutThePermission) {
  SwayDesktop desktop;
  const json pointer = {{"type", "click"},
                        {"targetBundleId", "foot"},
                        {"targetPid", 501},
                        {"windowId", 42},
                        {"windowBounds", {{"x", 10}, {"y", 40}, {"width", 230}, {"height", 408}}},
                        {"x", 100},
                        {"y", 200}};
  const auto clicked = run({.args = {"--computer-pointer"}, .input = pointer.dump()});
  EXPECT_EQ(clicked.status, 0);
  EXPECT_EQ(lastLine(clicked), json({{"ok", false}, {"code", "accessibility_permission"}, {"message", NO_INPUT}}));
  const auto typed =
      run({.args = {"--computer-input"}, .input = R"({"type":"type","targetBundleId":"foot","text":"hi"})"});
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(lastLine(typed), json({{"ok", false}, {"code", "accessibility_permission"}, {"message", NO_INPUT}}));
}

TEST(WaylandUnavailable, WatcherEndsNamingWhatIsMissing) {
  SwayDesktop desktop;
  Sandbox box;
  const struct {
    std::vector<std::string> args;
    std::string missing;
  } cases[] = {
      {{"--lock", box.path("lock")}, "reading of the keyboard and pointer state"},
  };
  for (const auto& c : cases) {
    // Its input stays open, as the host keeps it: it ends on its own.
    Process process({.args = c.args});
    const auto result = process.wait();
    EXPECT_EQ(result.status, 70) << c.args[0];
    EXPECT_TRUE(result.lines.empty()) << c.args[0];
    EXPECT_EQ(result.err, "quillaven-helper: the Wayland backend has no " + c.missing + "\n") << c.args[0];
  }
}

}  // namespace
}  // namespace qh::test
