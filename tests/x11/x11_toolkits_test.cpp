// Real toolkit programs through the accessibility services: which window of a GTK 3 app
// with a main window and a dialog the capture takes, a GTK 4 app (which reports its objects
// relative to its window) pointed at, pressed and typed into with no input event, and a
// Qt 5 button pressed.
#include <gtest/gtest.h>

#include "tests/png_pixels.h"
#include "tests/x11/x_accessibility_bus.h"
#include "tests/x11/x_programs.h"
#include "tests/x11/x_python_programs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace qh::test {
namespace {

constexpr const char* GTK3_APP = "org.quillaven.Windows";
constexpr const char* GTK4_APP = "org.quillaven.Four";
constexpr const char* QT5_APP = "QuillavenQt";
// The fixtures' buttons end the app with this status.
constexpr int PRESSED_STATUS = 7;
// Posting events is the pointer tool's gate: a build that does not offer it answers every
// request with this code, before any accessibility call.
constexpr const char* NO_POST_EVENTS = "accessibility_permission";

struct Shot {
  json line;
  Pixels pixels;
};

Shot capture(const XSession& session, const AccessibilityBus& bus, const std::string& app, bool background) {
  const auto request = json({{"display", {{"x", 0}, {"y", 0}, {"width", 1600}, {"height", 1000}}},
                             {"bundleId", app},
                             {"maxEdge", 1456},
                             {"background", background}});
  Shot shot;
  shot.line = lastLine(runWithBus(session, bus, "--computer-capture", request.dump()));
  if (!shot.line.value("ok", false)) return shot;
  const auto png = base64Decode(shot.line["imageBase64"].get<std::string>());
  if (png) shot.pixels = decodePng(*png).value_or(Pixels{});
  return shot;
}

json boundsOf(const WindowArea& area) {
  return {{"x", area.x}, {"y", area.y}, {"width", area.width}, {"height", area.height}};
}

// The exit status of a child of the session, waiting up to `seconds`; -1 if it still runs.
int exitStatusOf(pid_t pid, double seconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

void activate(XSession& session, Window window) {
  ASSERT_EQ(session.run({"xdotool", "windowactivate", "--sync", std::to_string(window)}), 0);
  ASSERT_TRUE(session.waitUntilActive(window));
}

// A large xterm of another app over both of the fixture's windows, in front and focused.
void coverWithXterm(XSession& session) {
  const Window cover = session.waitForWindow(startXterm(session, "Cover", "220x64+0+0", "#ff0000"));
  ASSERT_NE(cover, 0u);
  ASSERT_TRUE(session.waitUntilActive(cover));
}

struct Gtk3App {
  pid_t pid = 0;
  Window main = 0, dialog = 0;  // main 640 x 480 blue, dialog 260 x 180 green
};

Gtk3App startGtk3App(XSession& session, AccessibilityBus& bus) {
  Gtk3App app;
  app.pid = startPythonFixture(session, "gtk3_windows.py", GTK3_APP);
  app.main = waitForWindowTitled(session, app.pid, "Main");
  app.dialog = waitForWindowTitled(session, app.pid, "Dialog");
  EXPECT_NE(app.main, 0u);
  EXPECT_NE(app.dialog, 0u);
  EXPECT_TRUE(bus.waitForApplications(1));
  return app;
}

void expectCaptured(const Shot& shot, Display* dpy, Window window, pid_t pid, const std::string& colour) {
  ASSERT_EQ(shot.line.value("ok", false), true) << shot.line;
  const auto area = windowArea(dpy, window);
  EXPECT_EQ(shot.line["windowId"], window);
  EXPECT_EQ(shot.line["targetPid"], pid);
  EXPECT_EQ(shot.line["bounds"], boundsOf(area));
  EXPECT_EQ(shot.pixels.width, area.width);
  EXPECT_EQ(shot.pixels.height, area.height);
  // The middle of either window shows its background alone (the dialog's button sits in a corner).
  EXPECT_EQ(shot.pixels.colourAt(area.width / 2, area.height / 2), colour);
}

TEST(X11GtkCapture, FocusedWindowOfTheAppIsTakenWhateverItsSize) {
  XSession session;
  AccessibilityBus bus(session);
  const auto app = startGtk3App(session, bus);
  ASSERT_TRUE(session.waitUntilActive(app.dialog)) << "the dialog is shown last and takes the focus";
  struct Case {
    const char* name;
    Window focus;
    Window expected;
    const char* colour;
  };
  const Case cases[] = {
      {"small dialog focused", app.dialog, app.dialog, "#20a040"},
      {"large main window focused", app.main, app.main, "#2050c0"},
      {"dialog focused again", app.dialog, app.dialog, "#20a040"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    activate(session, c.focus);
    expectCaptured(capture(session, bus, GTK3_APP, false), session.dpy(), c.expected, app.pid, c.colour);
  }
}

TEST(X11GtkCapture, AnotherAppInFrontLeavesTheChoiceBehindIt) {
  XSession session;
  AccessibilityBus bus(session);
  const auto app = startGtk3App(session, bus);
  ASSERT_TRUE(session.waitUntilActive(app.dialog));
  coverWithXterm(session);
  EXPECT_EQ(capture(session, bus, GTK3_APP, false).line.value("code", ""), "app_changed");
  // Behind the xterm, the dialog is still the app's front window, and its own pixels come back.
  expectCaptured(capture(session, bus, GTK3_APP, true), session.dpy(), app.dialog, app.pid, "#20a040");
}

// The GTK 4 window and its frame as captured.
struct Gtk4App {
  pid_t pid = 0;
  Window window = 0;
  json captured;
};

Gtk4App startGtk4App(XSession& session, AccessibilityBus& bus, const std::vector<std::string>& more = {}) {
  Gtk4App app;
  app.pid = startPythonFixture(session, "gtk4_window.py", GTK4_APP, more);
  app.window = waitForWindowTitled(session, app.pid, "Window");
  EXPECT_NE(app.window, 0u);
  EXPECT_TRUE(bus.waitForApplications(1));
  EXPECT_TRUE(session.waitUntilActive(app.window));
  app.captured = capture(session, bus, GTK4_APP, false).line;
  EXPECT_EQ(app.captured.value("ok", false), true) << app.captured;
  EXPECT_EQ(app.captured["bounds"], boundsOf(windowArea(session.dpy(), app.window)));
  return app;
}

// The middle of the "Finish" button, which fills the upper half of the window: its label
// lies there, which GTK 4 presents as an object of its own.
json finishPoint(const json& captured) {
  const auto& bounds = captured["bounds"];
  return {{"x", bounds["x"].get<double>() + bounds["width"].get<double>() / 2},
          {"y", bounds["y"].get<double>() + bounds["height"].get<double>() / 4}};
}

json clickRequest(const json& captured, const json& point, bool background, const char* app = GTK4_APP) {
  return {{"type", "click"},          {"targetBundleId", app},
          {"targetPid", captured["targetPid"]}, {"windowId", captured["windowId"]},
          {"windowBounds", captured["bounds"]}, {"x", point["x"]},
          {"y", point["y"]},          {"background", background}};
}

TEST(X11Gtk4, ButtonNamesItsApp) {
  XSession session;
  AccessibilityBus bus(session);
  const auto app = startGtk4App(session, bus);
  const auto result = runWithBus(session, bus, "--computer-point", finishPoint(app.captured).dump());
  EXPECT_EQ(lastLine(result), json({{"ok", true}, {"bundleId", GTK4_APP}}));
}

class X11Gtk4Press : public testing::TestWithParam<bool> {};

// Without the window's origin added to GTK 4's extents the button's frame would not hold
// the point, and the click would go through mouse events.
TEST_P(X11Gtk4Press, ButtonPressedWithoutMouseEvent) {
  const bool background = GetParam();
  XSession session;
  AccessibilityBus bus(session);
  const auto app = startGtk4App(session, bus);
  if (background) coverWithXterm(session);
  const auto result = runWithBus(session, bus, "--computer-pointer",
                                 clickRequest(app.captured, finishPoint(app.captured), background).dump());
  const auto line = lastLine(result);
  if (line.value("code", "") == NO_POST_EVENTS) GTEST_SKIP() << "this build posts no events: " << line;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(line.value("ok", false), true) << line;
  EXPECT_EQ(line.value("delivery", ""), "accessibility_press") << line;
  EXPECT_EQ(exitStatusOf(app.pid), PRESSED_STATUS);
}

// GTK 4 offers no collection interface: the entry is found by a walk through the window,
// as the focused object in front and, behind other apps (where GTK reports no focus), as
// the window's only text field. The button then hands the entry's text over.
class X11Gtk4Text : public testing::TestWithParam<bool> {};

TEST_P(X11Gtk4Text, EntryTakesTheText) {
  const bool covered = GetParam();
  XSession session;
  AccessibilityBus bus(session);
  char path[] = "/tmp/qh-gtk4-entry-XXXXXX";
  close(mkstemp(path));
  const auto app = startGtk4App(session, bus, {path});
  if (covered) coverWithXterm(session);
  const auto typed = runWithBus(
      session, bus, "--computer-input",
      json({{"type", "type"}, {"targetBundleId", GTK4_APP}, {"text", "Grüße 10€ ok"}, {"background", true}}).dump());
  const auto line = lastLine(typed);
  if (line.value("code", "") == NO_POST_EVENTS) GTEST_SKIP() << "this build posts no events: " << line;
  EXPECT_EQ(line, json({{"ok", true}, {"delivery", "accessibility_text"}, {"background", true}}));

  const auto pressed = lastLine(runWithBus(session, bus, "--computer-pointer",
                                           clickRequest(app.captured, finishPoint(app.captured), covered).dump()));
  EXPECT_EQ(pressed.value("delivery", ""), "accessibility_press") << pressed;
  EXPECT_EQ(exitStatusOf(app.pid), PRESSED_STATUS);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "Grüße 10€ ok");
  unlink(path);
}

INSTANTIATE_TEST_SUITE_P(App, X11Gtk4Text, testing::Values(false, true),
                         [](const auto& named) { return std::string(named.param ? "Behind" : "InFront"); });

INSTANTIATE_TEST_SUITE_P(App, X11Gtk4Press, testing::Values(false, true),
                         [](const auto& named) { return std::string(named.param ? "Behind" : "InFront"); });

// Qt's top-level object is the window's widget itself, here the button; its press action
// is "Press", and Qt clicks a moment after it answers.
class X11Qt5Press : public testing::TestWithParam<bool> {};

TEST_P(X11Qt5Press, ButtonPressedWithoutMouseEvent) {
  const bool background = GetParam();
  XSession session;
  AccessibilityBus bus(session);
  const pid_t pid = startPythonFixture(session, "qt5_window.py", QT5_APP);
  const Window window = waitForWindowTitled(session, pid, "QtWindow");
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(bus.waitForApplications(1));
  ASSERT_TRUE(session.waitUntilActive(window));
  const auto captured = capture(session, bus, QT5_APP, false).line;
  ASSERT_EQ(captured.value("ok", false), true) << captured;
  EXPECT_EQ(captured["bounds"], boundsOf(windowArea(session.dpy(), window)));
  if (background) coverWithXterm(session);
  const auto& bounds = captured["bounds"];
  const json middle = {{"x", bounds["x"].get<double>() + bounds["width"].get<double>() / 2},
                       {"y", bounds["y"].get<double>() + bounds["height"].get<double>() / 2}};
  const auto result =
      runWithBus(session, bus, "--computer-pointer", clickRequest(captured, middle, background, QT5_APP).dump());
  const auto line = lastLine(result);
  if (line.value("code", "") == NO_POST_EVENTS) GTEST_SKIP() << "this build posts no events: " << line;
  EXPECT_EQ(line.value("ok", false), true) << line;
  EXPECT_EQ(line.value("delivery", ""), "accessibility_press") << line;
  EXPECT_EQ(exitStatusOf(pid), PRESSED_STATUS);
}

INSTANTIATE_TEST_SUITE_P(App, X11Qt5Press, testing::Values(false, true),
                         [](const auto& named) { return std::string(named.param ? "Behind" : "InFront"); });

}  // namespace
}  // namespace qh::test
