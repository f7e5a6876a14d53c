// The pointer overlay on a real X server: the glyph appears in the root window's pixels
// where the update lines put it, the windows below stay visible around it and receive the
// clicks aimed at it, it is never managed, focused, named at a point or captured, it stays
// over windows mapped or raised later, and it goes with the process when standard input ends.
#include <gtest/gtest.h>

#include "overlay/pointer_glyph.h"
#include "tests/png_pixels.h"
#include "tests/x11/x_eventually.h"
#include "tests/x11/x_programs.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>
#include <thread>

namespace qh::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long TEAL = 0x306090, RUST = 0x904020, GREEN = 0x208040;
constexpr int TIP = static_cast<int>(GLYPH_TIP.x);  // the tip's offset, the same on both axes

Options overlayOptions(const XSession& session) {
  Options options;
  options.args = {"--computer-pointer-overlay"};
  options.env = {session.displayEnv()};
  return options;
}

std::string position(int x, int y) {
  return json{{"type", "pointer_position"}, {"x", x}, {"y", y}}.dump() + "\n";
}

// The root window's pixels in a rectangle, 0xRRGGBB each, rows top to bottom.
std::vector<unsigned long> rootPixels(Display* dpy, int x, int y, int width, int height) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, width, height, AllPlanes, ZPixmap);
  if (!image) return pixels;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) pixels.push_back(XGetPixel(image, column, row) & 0xffffff);
  }
  XDestroyImage(image);
  return pixels;
}

bool near(unsigned long a, unsigned long b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > 2) return false;
  }
  return true;
}

// Pixels in the glyph's area at `tipX`, `tipY` that are wrong: where the glyph is opaque
// they must show its colour, where it is transparent the colour `below`. The soft edges in
// between are not judged.
int wrongPixels(Display* dpy, int tipX, int tipY, unsigned long below) {
  static const auto glyph = renderPointerGlyph(1);
  const auto shown = rootPixels(dpy, tipX - TIP, tipY - TIP, glyph.width, glyph.height);
  if (shown.size() != glyph.pixels.size()) return glyph.width * glyph.height;
  int wrong = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::uint32_t pixel = glyph.pixels[i];
    if (pixel >> 24 == 0xff) wrong += !near(shown[i], pixel & 0xffffff);
    if (pixel >> 24 == 0) wrong += shown[i] != below;
  }
  return wrong;
}

// Whether the glyph's whole area shows nothing but `colour`.
bool plain(Display* dpy, int tipX, int tipY, unsigned long colour) {
  for (const auto pixel : rootPixels(dpy, tipX - TIP, tipY - TIP, int(GLYPH_WIDTH), int(GLYPH_HEIGHT))) {
    if (pixel != colour) return false;
  }
  return true;
}

// The overlay's window among the root's children, by its class; 0 while there is none.
Window overlayWindow(Display* dpy) {
  Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned count = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XClassHint hint{};
    if (XGetClassHint(dpy, children[i], &hint)) {
      if (std::string(hint.res_class) == "QuillavenPointer") found = children[i];
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
  }
  if (children) XFree(children);
  return found;
}

// Whether `window` is the topmost viewable child of the root.
bool topmost(Display* dpy, Window window) {
  Window root = 0, parent = 0, *children = nullptr, top = 0;
  unsigned count = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count)) return false;
  for (unsigned i = count; i-- > 0 && !top;) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(dpy, children[i], &attributes) && attributes.map_state == IsViewable) top = children[i];
  }
  if (children) XFree(children);
  return top == window;
}

// A managed window of one colour, 600 × 400, asking to be placed at (100, 100); it listens
// for button presses.
struct PlainWindow {
  Window id = 0;
  int x = 0, y = 0;  // where the manager put it, in root coordinates
};

PlainWindow openPlainWindow(XSession& session, unsigned long colour) {
  Display* dpy = session.dpy();
  PlainWindow window;
  window.id = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 100, 100, 600, 400, 0, 0, colour);
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = 100, hints.y = 100, hints.width = 600, hints.height = 400;
  XSetWMNormalHints(dpy, window.id, &hints);
  XSelectInput(dpy, window.id, ButtonPressMask);
  XMapWindow(dpy, window.id);
  XSync(dpy, False);
  EXPECT_TRUE(session.waitUntilViewable(window.id, true));
  Window child = 0;
  XTranslateCoordinates(dpy, window.id, DefaultRootWindow(dpy), 0, 0, &window.x, &window.y, &child);
  return window;
}

// The button press `window` received next, waiting for it; absent if none came.
std::optional<XButtonEvent> nextPress(Display* dpy, Window window) {
  XEvent event;
  const bool pressed = eventually([&] { return XCheckTypedWindowEvent(dpy, window, ButtonPress, &event) == True; });
  if (!pressed) return std::nullopt;
  return event.xbutton;
}

class X11Overlay : public ::testing::Test {
 protected:
  bool glyphShownAt(int x, int y, unsigned long below) {
    return eventually([&] { return wrongPixels(dpy, x, y, below) == 0; });
  }

  XSession session;
  Display* dpy = session.dpy();
  Process overlay{overlayOptions(session)};
};

TEST_F(X11Overlay, ShowsTheGlyphAtEachPositionWithTheWindowBelowAroundIt) {
  const auto below = openPlainWindow(session, TEAL);
  const int x1 = below.x + 200, y1 = below.y + 150, x2 = below.x + 420, y2 = below.y + 300;
  overlay.write(position(x1, y1));
  EXPECT_TRUE(glyphShownAt(x1, y1, TEAL)) << wrongPixels(dpy, x1, y1, TEAL) << " wrong pixels";

  overlay.write(position(x2, y2));
  EXPECT_TRUE(glyphShownAt(x2, y2, TEAL)) << wrongPixels(dpy, x2, y2, TEAL) << " wrong pixels";
  EXPECT_TRUE(plain(dpy, x1, y1, TEAL));  // nothing left behind

  overlay.write("{\"type\":\"pointer_hide\"}\n");
  EXPECT_TRUE(eventually([&] { return plain(dpy, x2, y2, TEAL); }));
  EXPECT_TRUE(session.waitUntilViewable(overlayWindow(dpy), false));

  overlay.write(position(x1, y1));  // shown again after a hide
  EXPECT_TRUE(glyphShownAt(x1, y1, TEAL)) << wrongPixels(dpy, x1, y1, TEAL) << " wrong pixels";
}

TEST_F(X11Overlay, ClicksOnTheGlyphReachTheWindowBelow) {
  const auto below = openPlainWindow(session, TEAL);
  const int x = below.x + 200, y = below.y + 150;
  overlay.write(position(x, y));
  ASSERT_TRUE(glyphShownAt(x, y, TEAL));
  // The arrow's tip, and the middle of the name tag.
  for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{50, 21}}) {
    ASSERT_EQ(session.run({"xdotool", "mousemove", std::to_string(x + dx), std::to_string(y + dy), "click", "1"}), 0);
    const auto press = nextPress(dpy, below.id);
    ASSERT_TRUE(press.has_value()) << "no press at +" << dx << "+" << dy;
    EXPECT_EQ(press->x_root, x + dx);
    EXPECT_EQ(press->y_root, y + dy);
  }
}

TEST_F(X11Overlay, NeverManagedFocusedOrNamedAtAPoint) {
  ASSERT_NE(session.waitForWindow(startXterm(session, "Below", "60x20+40+50")), 0u);
  const Window xterm = session.waitForWindow(startXterm(session, "Front", "30x10+600+500", "#602020"));
  ASSERT_TRUE(session.waitUntilActive(xterm));
  overlay.write(position(100, 120));
  ASSERT_TRUE(eventually([&] { return overlayWindow(dpy) && topmost(dpy, overlayWindow(dpy)); }));
  const auto point = runTool(session, "--computer-point", R"({"x":100,"y":120})");
  ASSERT_EQ(point.lines.size(), 1u);
  EXPECT_EQ(point.lines[0], json({{"ok", true}, {"bundleId", "Below"}}));
  EXPECT_TRUE(session.waitUntilActive(xterm));  // the focus stayed where it was
  Atom type = None;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_CLIENT_LIST", False), 0, 1024, False,
                     XA_WINDOW, &type, &format, &items, &remaining, &data);
  const auto* clients = reinterpret_cast<unsigned long*>(data);
  for (unsigned long i = 0; i < items; ++i) EXPECT_NE(clients[i], overlayWindow(dpy));
  if (data) XFree(data);
}

// The capture tool's picture of a window, decoded; empty when it failed.
Pixels captureOf(const XSession& session, const std::string& bundleId) {
  const json request = {{"display", {{"x", 0}, {"y", 0}, {"width", 1600}, {"height", 1000}}},
                        {"bundleId", bundleId}, {"maxEdge", 1456}, {"background", false}};
  const auto result = runTool(session, "--computer-capture", request.dump());
  if (result.lines.size() != 1 || !result.lines[0].value("ok", false)) return {};
  const auto png = base64Decode(result.lines[0]["imageBase64"].get<std::string>());
  return png ? decodePng(*png).value_or(Pixels{}) : Pixels{};
}

TEST_F(X11Overlay, LeftOutOfTheCaptureOfTheWindowBelow) {
  const Window xterm = session.waitForWindow(startXterm(session, "Under", "60x20+40+50"));
  ASSERT_TRUE(session.waitUntilActive(xterm));
  const auto before = captureOf(session, "Under");
  ASSERT_GT(before.width, 0);
  overlay.write(position(100, 140));  // over the terminal's empty rows
  ASSERT_TRUE(glyphShownAt(100, 140, 0x204060)) << wrongPixels(dpy, 100, 140, 0x204060) << " wrong pixels";
  const auto during = captureOf(session, "Under");
  EXPECT_EQ(during.width, before.width);
  EXPECT_EQ(during.height, before.height);
  EXPECT_TRUE(during.rgba == before.rgba);
}

TEST_F(X11Overlay, StaysAboveWindowsMappedOrRaisedLater) {
  const auto first = openPlainWindow(session, TEAL);
  const int x = first.x + 200, y = first.y + 150;
  overlay.write(position(x, y));
  ASSERT_TRUE(glyphShownAt(x, y, TEAL));

  const auto second = openPlainWindow(session, RUST);  // mapped over the first, and the glyph
  ASSERT_EQ(second.x, first.x);
  ASSERT_EQ(second.y, first.y);
  EXPECT_TRUE(glyphShownAt(x, y, RUST)) << wrongPixels(dpy, x, y, RUST) << " wrong pixels";
  EXPECT_TRUE(topmost(dpy, overlayWindow(dpy)));

  ASSERT_EQ(session.run({"xdotool", "windowactivate", "--sync", std::to_string(first.id)}), 0);
  EXPECT_TRUE(glyphShownAt(x, y, TEAL)) << wrongPixels(dpy, x, y, TEAL) << " wrong pixels";
  EXPECT_TRUE(topmost(dpy, overlayWindow(dpy)));

  // A window no manager handles goes straight to the top when mapped or raised.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = GREEN;
  const Window loose = XCreateWindow(dpy, DefaultRootWindow(dpy), first.x, first.y, 600, 400, 0, CopyFromParent,
                                     InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapWindow(dpy, loose);
  XSync(dpy, False);
  EXPECT_TRUE(glyphShownAt(x, y, GREEN)) << wrongPixels(dpy, x, y, GREEN) << " wrong pixels";
  EXPECT_TRUE(topmost(dpy, overlayWindow(dpy)));
  XRaiseWindow(dpy, loose);
  XSync(dpy, False);
  EXPECT_TRUE(eventually([&] { return topmost(dpy, overlayWindow(dpy)); }));
  EXPECT_TRUE(glyphShownAt(x, y, GREEN)) << wrongPixels(dpy, x, y, GREEN) << " wrong pixels";
}

// Without a compositing manager the window is cut to the glyph; when one takes the screen's
// selection the cut goes (it blends the alpha itself: here nothing blends, so the clear
// pixels come out black), and when it leaves, the cut comes back.
TEST_F(X11Overlay, CutToTheGlyphOnlyWithoutACompositingManager) {
  const auto below = openPlainWindow(session, TEAL);
  const int x = below.x + 200, y = below.y + 150;
  overlay.write(position(x, y));
  ASSERT_TRUE(glyphShownAt(x, y, TEAL));

  const Window owner = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  const Atom selection = XInternAtom(dpy, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy))).c_str(), False);
  XSetSelectionOwner(dpy, selection, owner, CurrentTime);
  XSync(dpy, False);
  EXPECT_TRUE(glyphShownAt(x, y, 0x000000)) << wrongPixels(dpy, x, y, 0x000000) << " wrong pixels";

  XDestroyWindow(dpy, owner);  // the manager is gone
  XSync(dpy, False);
  EXPECT_TRUE(glyphShownAt(x, y, TEAL)) << wrongPixels(dpy, x, y, TEAL) << " wrong pixels";
}

TEST_F(X11Overlay, EndsWithZeroWhenInputClosesAndTakesTheGlyphAlong) {
  const auto below = openPlainWindow(session, TEAL);
  const int x = below.x + 200, y = below.y + 150;
  overlay.write(position(x, y));
  ASSERT_TRUE(glyphShownAt(x, y, TEAL));
  overlay.closeInput();
  const auto result = overlay.wait(10);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(eventually([&] { return overlayWindow(dpy) == 0 && plain(dpy, x, y, TEAL); }));
}

TEST_F(X11Overlay, EndsWith64AtAMalformedLineWhileShown) {
  overlay.write(position(300, 300));
  ASSERT_TRUE(eventually([&] { return overlayWindow(dpy) != 0; }));
  overlay.write("{\"type\":\"pointer_move\",\"x\":1,\"y\":2}\n");
  const auto result = overlay.wait(10);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 64);
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace qh::test

namespace qh::test {
namespace {

// With no X server to show it on, the overlay still reads and checks every line and ends
// as its input says.
TEST(X11OverlayWithoutAServer, KeepsTheLineProtocol) {
  struct Case {
    std::string input;
    int status;
  };
  for (const auto& c : {Case{"{\"type\":\"pointer_position\",\"x\":5,\"y\":6}\n{\"type\":\"pointer_hide\"}\n", 0},
                        Case{"{\"type\":\"pointer_position\",\"x\":5}\n", 64}, Case{"\n", 64}}) {
    Options options;
    options.args = {"--computer-pointer-overlay"};
    options.env = {"DISPLAY=:65000"};
    options.input = c.input;
    const auto result = run(options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, c.status) << c.input;
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace qh::test

namespace qh::test {
namespace {

// Whether process `pid` runs still (it is neither gone nor a zombie waiting to be reaped).
bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto end = text.rfind(')');
  return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z';
}

// When the server drops the overlay's connection, the overlay goes on reading its lines and
// ends as its input says, never with Xlib's own exit status.
TEST(X11OverlayLosingItsServer, KeepsTheLineProtocol) {
  XSession session;
  Process overlay(overlayOptions(session));
  overlay.write(position(300, 300));
  ASSERT_TRUE(eventually([&] { return overlayWindow(session.dpy()) != 0; }));
  XKillClient(session.dpy(), overlayWindow(session.dpy()));
  XSync(session.dpy(), False);
  ASSERT_TRUE(eventually([&] { return overlayWindow(session.dpy()) == 0; }));
  overlay.write(position(310, 310) + "{\"type\":\"pointer_hide\"}\n" + position(320, 320));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // gives a wrong exit the time to show
  EXPECT_TRUE(running(overlay.pid())) << "the overlay ended before its input";
  overlay.closeInput();
  const auto result = overlay.wait(10);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace qh::test
