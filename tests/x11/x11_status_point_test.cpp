// Status, the screen request and point on a real X server.
#include <gtest/gtest.h>

#include "tests/x11/x_programs.h"

namespace qh::test {
namespace {

constexpr const char* NO_APP = "macOS could not identify the app at that point. Take a fresh screenshot and retry.";

TEST(X11Status, ScreenAndPointerInputAreAvailable) {
  XSession session;
  const auto status = runTool(session, "--computer-status");
  EXPECT_EQ(status.status, 0);
  ASSERT_EQ(status.lines.size(), 1u);
  EXPECT_EQ(status.lines[0], json({{"ok", true}, {"input", true}, {"screen", true}}));
  const auto request = runTool(session, "--computer-request-screen");
  ASSERT_EQ(request.lines.size(), 1u);
  EXPECT_EQ(request.lines[0], json({{"ok", true}, {"granted", true}}));
}

TEST(X11Status, WithoutAnXServerNothingIsAvailable) {
  Options options;
  options.env = {"DISPLAY=:65000"};
  options.args = {"--computer-status"};
  const auto status = run(options);
  ASSERT_EQ(status.lines.size(), 1u);
  EXPECT_EQ(status.lines[0], json({{"ok", true}, {"input", false}, {"screen", false}}));
  options.args = {"--computer-capture"};
  options.input = R"({"display":{"x":0,"y":0,"width":1600,"height":1000},"bundleId":"XTerm","maxEdge":800})";
  const auto capture = run(options);
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_EQ(capture.lines[0]["code"], "screen_permission");
  options.args = {"--computer-point"};
  options.input = R"({"x":10,"y":10})";
  EXPECT_EQ(run(options).lines.at(0), json({{"ok", false}, {"message", NO_APP}}));
}

TEST(X11Point, NamesTheTopmostAppAtThePointAndNothingOverTheRoot) {
  XSession session;
  ASSERT_NE(session.waitForWindow(startXterm(session, "Below", "60x20+40+50")), 0u);
  ASSERT_NE(session.waitForWindow(startXterm(session, "Above", "30x10+300+200", "#602020")), 0u);
  struct Case {
    int x, y;
    json expected;
  };
  const Case cases[] = {
      {100, 120, {{"ok", true}, {"bundleId", "Below"}}},
      {320, 230, {{"ok", true}, {"bundleId", "Above"}}},  // where both lie, the upper one
      {1500, 900, {{"ok", false}, {"message", NO_APP}}},  // the bare root window
  };
  for (const auto& c : cases) {
    const auto result = runTool(session, "--computer-point", json({{"x", c.x}, {"y", c.y}}).dump());
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0], c.expected) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace qh::test
