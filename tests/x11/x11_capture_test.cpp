// Window capture on a real X server: a covered window's own pixels, the focused window of
// an app with two, the scaling, and a minimised window.
#include <gtest/gtest.h>

#include "tests/png_pixels.h"
#include "tests/x11/x_capture_request.h"
#include "tests/x11/x_own_window.h"
#include "tests/x11/x_programs.h"

#include <X11/Xutil.h>
#include <unistd.h>

namespace qh::test {
namespace {

struct Capture {
  json line;
  Pixels pixels;
};

Capture capture(const XSession& session, const std::string& bundleId, bool background, int maxEdge = 1456) {
  const auto result = runTool(session, "--computer-capture", captureRequest(bundleId, background, maxEdge));
  EXPECT_EQ(result.status, 0);
  Capture out;
  if (result.lines.size() != 1) return out;
  out.line = result.lines[0];
  if (!out.line.value("ok", false)) return out;
  const auto png = base64Decode(out.line["imageBase64"].get<std::string>());
  if (png) out.pixels = decodePng(*png).value_or(Pixels{});
  return out;
}

std::size_t differingPixels(const Pixels& a, const Pixels& b) {
  if (a.width != b.width || a.height != b.height) return SIZE_MAX;
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    if (!std::equal(a.rgba.begin() + long(i), a.rgba.begin() + long(i + 4), b.rgba.begin() + long(i))) ++count;
  }
  return count;
}

TEST(X11Capture, CoveredXtermGivesItsOwnPixels) {
  XSession session;
  const pid_t covered = startXterm(session, "Covered", "60x20+40+50");
  const Window window = session.waitForWindow(covered);
  ASSERT_NE(window, 0u);
  const auto uncovered = capture(session, "Covered", false);
  ASSERT_EQ(uncovered.line["ok"], true) << uncovered.line;
  EXPECT_EQ(uncovered.line["windowId"], window);
  EXPECT_EQ(uncovered.line["targetPid"], covered);
  const auto& bounds = uncovered.line["bounds"];
  EXPECT_EQ(uncovered.pixels.width, bounds["width"].get<int>());
  EXPECT_EQ(uncovered.pixels.height, bounds["height"].get<int>());
  EXPECT_EQ(uncovered.pixels.colourAt(uncovered.pixels.width - 3, uncovered.pixels.height - 3), "#204060");

  // A larger red xterm over it, in front and focused.
  const Window cover = session.waitForWindow(startXterm(session, "Cover", "90x30+20+30", "#ff0000"));
  ASSERT_NE(cover, 0u);
  ASSERT_TRUE(session.waitUntilActive(cover));
  EXPECT_EQ(capture(session, "Covered", false).line["code"], "app_changed");  // not in front any more
  const auto behind = capture(session, "Covered", true);
  ASSERT_EQ(behind.line["ok"], true) << behind.line;
  EXPECT_EQ(behind.line["bounds"], bounds);
  EXPECT_EQ(differingPixels(behind.pixels, uncovered.pixels), 0u);

  // Scaled down: the longer edge is the request's.
  const auto small = capture(session, "Covered", true, 200);
  ASSERT_EQ(small.line["ok"], true);
  EXPECT_EQ(std::max(small.pixels.width, small.pixels.height), 200);
  EXPECT_EQ(small.line["bounds"], bounds);
}

// A window of the test's own process, filled with one colour by the server.
Window ownWindow(Display* dpy, int x, int y, unsigned width, unsigned height, unsigned long colour) {
  const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, y, width, height, 0, 0, colour);
  showAsOwnApp(dpy, window, "twin", "Twin");
  return window;
}

// A GTK window repaints a few milliseconds after it is exposed: the covered capture must
// wait for that repaint, not take the window half drawn. The cover never takes the focus,
// so GTK draws the dialog the same (focused) way both times.
TEST(X11Capture, CoveredGtkWindowGivesItsOwnPixels) {
  XSession session;
  const pid_t zenity = session.start({"zenity", "--info", "--text", "Quillaven sees this dialog", "--width", "500",
                                      "--height", "300"});
  const Window window = session.waitForWindow(zenity);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.waitUntilActive(window));
  usleep(500'000);  // past the dialog's first frames
  const auto uncovered = capture(session, "Zenity", false);
  ASSERT_EQ(uncovered.line["ok"], true) << uncovered.line;

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xff0000;
  Display* dpy = session.dpy();
  const auto& bounds = uncovered.line["bounds"];
  const Window cover = XCreateWindow(dpy, DefaultRootWindow(dpy), bounds["x"].get<int>() + 20,
                                     bounds["y"].get<int>() + 20, 300, 200, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(dpy, cover);
  XSync(dpy, False);
  ASSERT_TRUE(session.waitUntilViewable(cover, true));
  for (int i = 0; i < 3; ++i) {  // each capture redirects afresh and waits for its own repaint
    const auto covered = capture(session, "Zenity", false);
    ASSERT_EQ(covered.line["ok"], true) << covered.line;
    EXPECT_EQ(covered.line["bounds"], bounds);
    EXPECT_EQ(differingPixels(covered.pixels, uncovered.pixels), 0u) << "capture " << i;
  }
}

TEST(X11Capture, PicksTheFocusedWindowOfTheApp) {
  XSession session;
  Display* dpy = session.dpy();
  const Window large = ownWindow(dpy, 100, 100, 400, 300, 0x0000ff);
  const Window small = ownWindow(dpy, 700, 100, 200, 150, 0x00ff00);
  ASSERT_TRUE(session.waitUntilViewable(large, true));
  ASSERT_TRUE(session.waitUntilViewable(small, true));
  struct Case {
    Window focus;
    int width, height;
    std::string colour;
  };
  for (const auto& c : {Case{small, 200, 150, "#00ff00"}, Case{large, 400, 300, "#0000ff"}}) {
    ASSERT_EQ(session.run({"xdotool", "windowactivate", "--sync", std::to_string(c.focus)}), 0);
    ASSERT_TRUE(session.waitUntilActive(c.focus));
    const auto shot = capture(session, "Twin", false);
    ASSERT_EQ(shot.line["ok"], true) << shot.line;
    EXPECT_EQ(shot.line["windowId"], c.focus);
    EXPECT_EQ(shot.line["targetPid"], getpid());
    EXPECT_EQ(shot.pixels.width, c.width);
    EXPECT_EQ(shot.pixels.height, c.height);
    EXPECT_EQ(shot.pixels.colourAt(c.width / 2, c.height / 2), c.colour);
  }
}

TEST(X11Capture, MinimisedWindowGivesNoPicture) {
  XSession session;
  const Window window = session.waitForWindow(startXterm(session, "Minimised", "40x10+40+50"));
  ASSERT_NE(window, 0u);
  ASSERT_EQ(session.run({"xdotool", "windowminimize", "--sync", std::to_string(window)}), 0);
  const auto shot = capture(session, "Minimised", true);
  EXPECT_EQ(shot.line["ok"], false) << shot.line;
  EXPECT_EQ(shot.line["code"], "app_changed");
  EXPECT_FALSE(shot.line.contains("imageBase64"));
}

}  // namespace
}  // namespace qh::test
