// Pointer actions in a headless sway session: the tool's events come from a pointer of its
// own on a seat of its own, so they reach the window under the point while the person's
// cursor, on seat0, stays where it was. foot windows witness what they receive (terminal_log.h);
// a virtual mouse on seat0 plays the person (fixtures/person_pointer.c).
#include <gtest/gtest.h>

#include <signal.h>

#include "tests/harness.h"
#include "tests/wayland/person_pointer.h"
#include "tests/wayland/terminal_log.h"
#include "tests/wayland/sway_desktop.h"
#include "tests/x11/x_eventually.h"

namespace qh::test {
namespace {

constexpr int LEFT = 0, RIGHT = 2, RELEASE = 3, WHEEL_DOWN = 65, DRAG = 32;

// The pointer request for the captured window `window` (a node of sway's tree), with the
// action's own keys added.
json requestFor(const json& window, const std::string& appId, json action) {
  const Rect area = clientRect(window);
  action["targetBundleId"] = appId;
  action["targetPid"] = window["pid"];
  action["windowId"] = window["id"];
  action["windowBounds"] = {{"x", area.x}, {"y", area.y}, {"width", area.width}, {"height", area.height}};
  return action;
}

json pointer(const json& request) { return lastLine(run({.args = {"--computer-pointer"}, .input = request.dump()})); }

Point middleOf(const Rect& area) { return {area.x + area.width / 2, area.y + area.height / 2}; }

// A window's area is final once sway has given it its title bar.
bool laidOut(const json& window) { return window.value("border", "") == "normal"; }

// Two foot windows side by side, the left one in front (it has seat0's focus).
struct SideBySide {
  explicit SideBySide(SwayDesktop& desktop, MouseReports reports = MouseReports::buttons)
      : left(desktop, "qh.pointer.left", reports),
        leftWindow(desktop.waitForWindow(left.pid())),
        right(desktop, "qh.pointer.right", reports),
        rightWindow(desktop.waitForWindow(right.pid(), [](const json& w) { return laidOut(w) && nodeRect(w).x >= 800; })) {
    // Split in two, the left window's area is final only once the right one is there.
    leftWindow = desktop.waitForWindow(left.pid(), [](const json& w) { return laidOut(w) && clientRect(w).width < 800; });
    ready = !leftWindow.is_null() && !rightWindow.is_null() &&
            desktop.command("[pid=" + std::to_string(left.pid()) + "] focus");
  }
  TerminalLog left;
  json leftWindow;
  TerminalLog right;
  json rightWindow;
  bool ready = false;
};

TEST(WaylandPointer, StatusOffersInputOnlyWithTheToolsSeat) {
  SwayDesktop desktop;
  const struct {
    std::vector<std::string> env;
    bool input;
  } cases[] = {
      {{}, true},
      {{"QUILLAVEN_SEAT=qh-no-such-seat"}, false},
      {{"QUILLAVEN_SEAT=seat0"}, true},  // any seat the compositor has may be named
      {{"SWAYSOCK="}, false},
      {{"WAYLAND_DISPLAY=qh-no-such-display"}, false},
  };
  for (const auto& c : cases) {
    const auto status = run({.args = {"--computer-status"}, .env = c.env});
    ASSERT_EQ(status.lines.size(), 1u);
    EXPECT_EQ(status.lines[0]["input"], c.input) << (c.env.empty() ? "" : c.env[0]);
  }
  const auto clicked = run({.args = {"--computer-pointer"},
                            .input = R"({"type":"click","targetBundleId":"foot","targetPid":501,"windowId":42,
                                         "windowBounds":{"x":10,"y":40,"width":230,"height":408},"x":100,"y":200})",
                            .env = {"QUILLAVEN_SEAT=qh-no-such-seat"}});
  EXPECT_EQ(lastLine(clicked)["code"], "accessibility_permission");
}

// Each action reaches the window exactly once; then the person clicks without moving, and
// their click lands where they left their cursor: in the other window.
TEST(WaylandPointer, ActionsReachTheWindowOnceWhileThePersonsCursorStays) {
  SwayDesktop desktop;
  PersonPointer person;
  ASSERT_TRUE(person.ready());
  SideBySide windows(desktop);
  ASSERT_TRUE(windows.ready);
  const Rect target = clientRect(windows.leftWindow);
  ASSERT_TRUE(person.moveTo(middleOf(clientRect(windows.rightWindow))));
  const Point at = middleOf(target);

  const struct {
    json action;
    std::vector<int> codes;
  } cases[] = {
      {{{"type", "click"}}, {LEFT, RELEASE}},
      {{{"type", "click"}, {"button", "right"}}, {RIGHT, RELEASE}},
      {{{"type", "click"}, {"double", true}}, {LEFT, RELEASE, LEFT, RELEASE}},
      {{{"type", "scroll"}, {"dy", 2}}, {WHEEL_DOWN, WHEEL_DOWN}},
      {{{"type", "move"}}, {}},
  };
  std::size_t seen = 0;
  for (const auto& c : cases) {
    auto action = c.action;
    action["x"] = at.x;
    action["y"] = at.y;
    const json result = pointer(requestFor(windows.leftWindow, "qh.pointer.left", action));
    EXPECT_EQ(result["ok"], true) << action.dump() << " " << result.dump();
    std::vector<int> codes;
    eventually([&] {
      const auto reports = mouseReports(windows.left.bytes());
      codes.clear();
      for (std::size_t i = seen; i < reports.size(); ++i) codes.push_back(reports[i].code);
      return codes.size() >= c.codes.size();
    }, 5);
    EXPECT_EQ(codes, c.codes) << action.dump();
    seen += codes.size();
  }
  EXPECT_TRUE(windows.right.bytes().empty());

  ASSERT_TRUE(person.click());
  EXPECT_TRUE(eventually([&] { return mouseReports(windows.right.bytes()).size() == 2; }, 5));
  EXPECT_EQ(mouseReports(windows.left.bytes()).size(), seen);
}

// Clicks 70 pixels right and 28 down of each other land 10 columns and 2 rows apart: the
// tool's cursor goes to the point asked for, in layout coordinates.
TEST(WaylandPointer, ClicksLandAtTheirPoints) {
  SwayDesktop desktop;
  SideBySide windows(desktop);
  ASSERT_TRUE(windows.ready);
  const Rect target = clientRect(windows.leftWindow);
  const Point first{target.x + 100, target.y + 100}, second{first.x + 70, first.y + 28};
  for (const Point point : {first, second}) {
    const json result =
        pointer(requestFor(windows.leftWindow, "qh.pointer.left", {{"type", "click"}, {"x", point.x}, {"y", point.y}}));
    EXPECT_EQ(result["ok"], true) << result.dump();
  }
  ASSERT_TRUE(eventually([&] { return mouseReports(windows.left.bytes()).size() == 4; }, 5));
  const auto reports = mouseReports(windows.left.bytes());
  EXPECT_EQ(reports[0].column + 10, reports[2].column);
  EXPECT_EQ(reports[0].row + 2, reports[2].row);
}

// An X client through Xwayland gets the click as a native one does.
TEST(WaylandPointer, AClickReachesAnXwaylandWindowOnce) {
  SwayDesktop desktop;
  TerminalLog xterm(desktop, "QhPointerXterm", MouseReports::buttons, Terminal::xterm);
  const json window = desktop.waitForWindow(xterm.pid(), laidOut);
  ASSERT_FALSE(window.is_null());
  const json result = pointer(requestFor(window, "QhPointerXterm", {{"type", "click"}, {"x", 300}, {"y", 300}}));
  EXPECT_EQ(result["ok"], true) << result.dump();
  ASSERT_TRUE(eventually([&] { return mouseReports(xterm.bytes()).size() >= 2; }, 5));
  const auto reports = mouseReports(xterm.bytes());
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].code, LEFT);
  EXPECT_EQ(reports[1].code, RELEASE);
}

// A window floating over the point would receive the event: the action stops before it.
TEST(WaylandPointer, ACoveredPointGivesAppChangedAndNothingIsPosted) {
  SwayDesktop desktop;
  TerminalLog below(desktop, "qh.pointer.below", MouseReports::buttons);
  ASSERT_FALSE(desktop.waitForWindow(below.pid()).is_null());
  TerminalLog above(desktop, "qh.pointer.above", MouseReports::buttons);
  ASSERT_FALSE(desktop.waitForWindow(above.pid()).is_null());
  ASSERT_TRUE(desktop.command("[pid=" + std::to_string(above.pid()) +
                              "] floating enable, resize set 400 300, move position 600 400"));
  ASSERT_FALSE(desktop.waitForWindow(above.pid(), [](const json& w) { return nodeRect(w).x == 600; }).is_null());
  ASSERT_TRUE(desktop.command("[pid=" + std::to_string(below.pid()) + "] focus"));
  // The whole output again, once the other window floats.
  const json belowWindow = desktop.waitForWindow(below.pid(), [](const json& w) { return nodeRect(w).width == 1600; });
  ASSERT_FALSE(belowWindow.is_null());

  const json result = pointer(requestFor(belowWindow, "qh.pointer.below", {{"type", "click"}, {"x", 800}, {"y", 550}}));
  EXPECT_EQ(result["code"], "app_changed");
  // The same window beside the floating one takes the click: nothing else stood in the way.
  const json beside = pointer(requestFor(belowWindow, "qh.pointer.below", {{"type", "click"}, {"x", 300}, {"y", 550}}));
  EXPECT_EQ(beside["ok"], true) << beside.dump();
  EXPECT_TRUE(eventually([&] { return mouseReports(below.bytes()).size() == 2; }, 5));
  EXPECT_TRUE(above.bytes().empty());
}

// A drag stopped half-way, by the person's mouse on seat0 or by SIGTERM, leaves the
// button released in the window.
TEST(WaylandPointer, AStoppedDragReleasesItsButton) {
  SwayDesktop desktop;
  PersonPointer person;
  ASSERT_TRUE(person.ready());
  SideBySide windows(desktop, MouseReports::buttonsAndDrags);
  ASSERT_TRUE(windows.ready);
  const Rect area = clientRect(windows.leftWindow);
  const Point from{area.x + 50, area.y + 50}, to{area.x + 650, area.y + 650};
  const json request = requestFor(windows.leftWindow, "qh.pointer.left",
                                  {{"type", "drag"}, {"x", from.x}, {"y", from.y}, {"x2", to.x}, {"y2", to.y}});
  const struct {
    const char* stop;
    const char* code;
  } cases[] = {{"person", "user_interrupted"}, {"signal", "cancelled"}};
  std::size_t seen = 0;
  for (const auto& c : cases) {
    Process tool({.args = {"--computer-pointer"}});
    tool.write(request.dump());
    tool.closeInput();
    // The action point, the move, the press, then the first step of the drag.
    for (int line = 0; line < 4; ++line) ASSERT_TRUE(tool.nextLine().has_value()) << c.stop;
    if (std::string(c.stop) == "person") ASSERT_TRUE(person.moveTo(middleOf(clientRect(windows.rightWindow))));
    else tool.signal(SIGTERM);
    const json stopped = lastLine(tool.wait());
    EXPECT_EQ(stopped["code"], c.code) << c.stop << " " << stopped.dump();

    ASSERT_TRUE(eventually([&] {
      const auto reports = mouseReports(windows.left.bytes());
      return reports.size() > seen && reports.back().code == RELEASE;
    }, 5)) << c.stop;
    const auto reports = mouseReports(windows.left.bytes());
    EXPECT_EQ(reports[seen].code, LEFT) << c.stop;
    for (std::size_t i = seen + 1; i + 1 < reports.size(); ++i) EXPECT_EQ(reports[i].code, LEFT + DRAG) << c.stop;
    // Stopped before the end: the release is not at the end point's cell.
    EXPECT_LT(reports.back().column, reports[seen].column + (to.x - from.x) / 10) << c.stop;
    seen = reports.size();
  }
}

}  // namespace
}  // namespace qh::test
