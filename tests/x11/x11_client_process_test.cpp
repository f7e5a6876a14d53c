// Programs whose windows name no process (no "_NET_WM_PID"), as is the way of many older X
// programs: the tool takes the process of the window's client from the server, names the
// program at a point and captures its window. (The pointer tests click xev, one of them.)
#include <gtest/gtest.h>

#include "tests/x11/x_capture_request.h"
#include "tests/x11/x_programs.h"

namespace qh::test {
namespace {

bool namesItsProcess(Display* dpy, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False, AnyPropertyType, &type,
                     &format, &items, &remaining, &data);
  if (data) XFree(data);
  return type != None;
}

TEST(X11ClientProcess, ProgramsWhoseWindowsNameNoProcessArePointedAtAndCaptured) {
  XSession session;
  struct Case {
    std::vector<std::string> argv;
    std::string title;
    std::string identifier;
    int x, y;  // a point inside the window
  };
  const Case cases[] = {
      // No class either: the program's name.
      {{"xev", "-geometry", "300x200+100+100"}, "Event Tester", "xev", 250, 220},
      // Its class.
      {{"xlogo", "-geometry", "200x200+600+100"}, "xlogo", "XLogo", 700, 220},
  };
  std::vector<std::pair<pid_t, Window>> started;
  for (const auto& c : cases) {
    const pid_t pid = session.start(c.argv);
    const Window window = session.waitForWindowNamed(c.title);
    ASSERT_NE(window, 0u) << c.title;
    ASSERT_FALSE(namesItsProcess(session.dpy(), window)) << c.title;
    started.emplace_back(pid, window);
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const auto point = runTool(session, "--computer-point", json({{"x", c.x}, {"y", c.y}}).dump());
    ASSERT_EQ(point.lines.size(), 1u) << point.out;
    EXPECT_EQ(point.lines[0], json({{"ok", true}, {"bundleId", c.identifier}}));
    const auto capture = runTool(session, "--computer-capture", captureRequest(c.identifier, /*background=*/true));
    ASSERT_EQ(capture.lines.size(), 1u) << capture.out;
    EXPECT_EQ(capture.lines[0]["ok"], true) << capture.lines[0];
    EXPECT_EQ(capture.lines[0]["targetPid"], started[i].first);
    EXPECT_EQ(capture.lines[0]["windowId"], started[i].second);
  }
}

}  // namespace
}  // namespace qh::test
