// A large window captured through runs of image requests: every row in its place, at full
// size and reduced, whether read from the screen or, covered, from off-screen storage.
// The window's pixels are a pattern the test knows, painted by the server itself (the
// window's background), so the capture must equal it exactly.
#include <gtest/gtest.h>

#include "imaging/image_scale.h"
#include "platform/x11/x11_image_requests.h"
#include "platform/x11/x11_window_pixels.h"
#include "tests/png_pixels.h"
#include "tests/x11/x_capture_request.h"
#include "tests/x11/x_own_window.h"
#include "tests/x11/x_programs.h"

#include <X11/Xutil.h>
#include <unistd.h>

#include <bit>

namespace qh::test {
namespace {

constexpr int WIDTH = 1400, HEIGHT = 760;

// Every row and column different, so that a strip read at the wrong place shows.
Image pattern(int width, int height) {
  Image image = Image::blank(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = image.row(y) + x * 4;
      p[0] = static_cast<std::uint8_t>(x * 7 + y);
      p[1] = static_cast<std::uint8_t>(y * 3 ^ x);
      p[2] = static_cast<std::uint8_t>((x / 5) * (y / 3));
      p[3] = 255;
    }
  }
  return image;
}

unsigned long pixelValue(const Visual* visual, const std::uint8_t* rgba) {
  return static_cast<unsigned long>(rgba[0]) << std::countr_zero(visual->red_mask) |
         static_cast<unsigned long>(rgba[1]) << std::countr_zero(visual->green_mask) |
         static_cast<unsigned long>(rgba[2]) << std::countr_zero(visual->blue_mask);
}

// A window of the test's own process (class "Strips") whose background is `image`.
Window patternWindow(Display* dpy, const Image& image) {
  const int screen = DefaultScreen(dpy);
  Visual* visual = DefaultVisual(dpy, screen);
  const auto depth = static_cast<unsigned>(DefaultDepth(dpy, screen));
  XImage* picture = XCreateImage(dpy, visual, depth, ZPixmap, 0, nullptr, static_cast<unsigned>(image.width),
                                 static_cast<unsigned>(image.height), 32, 0);
  picture->data = static_cast<char*>(malloc(static_cast<std::size_t>(picture->bytes_per_line) * image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) XPutPixel(picture, x, y, pixelValue(visual, image.row(y) + x * 4));
  }
  const Window root = DefaultRootWindow(dpy);
  const Pixmap pixmap =
      XCreatePixmap(dpy, root, static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), depth);
  XPutImage(dpy, pixmap, DefaultGC(dpy, screen), picture, 0, 0, 0, 0, static_cast<unsigned>(image.width),
            static_cast<unsigned>(image.height));
  XDestroyImage(picture);
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = pixmap;
  const Window window =
      XCreateWindow(dpy, root, 40, 40, static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap, &attributes);
  showAsOwnApp(dpy, window, "strips", "Strips");
  return window;
}

// The pattern window shown and viewable.
Window shownPatternWindow(XSession& session, const Image& image) {
  const Window window = patternWindow(session.dpy(), image);
  EXPECT_TRUE(session.waitUntilViewable(window, true));
  return window;
}

Pixels capturedPixels(const XSession& session, int maxEdge, bool background) {
  const auto result = runTool(session, "--computer-capture", captureRequest("Strips", background, maxEdge));
  EXPECT_EQ(result.status, 0);
  if (result.lines.size() != 1 || !result.lines[0].value("ok", false)) {
    ADD_FAILURE() << (result.lines.empty() ? json() : result.lines[0]);
    return {};
  }
  const auto png = base64Decode(result.lines[0]["imageBase64"].get<std::string>());
  return png ? decodePng(*png).value_or(Pixels{}) : Pixels{};
}

// Full size, halved, and two uneven reductions whose target rows need source rows from
// both sides of a strip's end.
void expectEveryScale(const XSession& session, const Image& expected, bool background) {
  for (const int maxEdge : {1456, 700, 999, 333}) {
    SCOPED_TRACE(testing::Message() << "maxEdge " << maxEdge << (background ? ", covered" : ""));
    const Pixels shot = capturedPixels(session, maxEdge, background);
    ASSERT_GT(shot.width, 0);
    const Image reference = maxEdge >= WIDTH ? expected : scaleByArea(expected, shot.width, shot.height);
    ASSERT_EQ(shot.width, maxEdge >= WIDTH ? WIDTH : maxEdge);
    ASSERT_EQ(shot.height, reference.height);
    EXPECT_TRUE(shot.rgba == reference.rgba);
  }
}

TEST(X11CaptureStrips, LargeWindowEqualsItsPixelsAtEveryScale) {
  XSession session;
  Display* dpy = session.dpy();
  const Image expected = pattern(WIDTH, HEIGHT);
  const Window window = shownPatternWindow(session, expected);
  ASSERT_EQ(session.run({"xdotool", "windowactivate", "--sync", std::to_string(window)}), 0);
  ASSERT_TRUE(session.waitUntilActive(window));
  expectEveryScale(session, expected, false);

  // Covered by a window of another colour: the rows still come from the window itself.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xff0000;
  const Window cover = XCreateWindow(dpy, DefaultRootWindow(dpy), 300, 200, 500, 400, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(dpy, cover);
  XSync(dpy, False);
  ASSERT_TRUE(session.waitUntilViewable(cover, true));
  expectEveryScale(session, expected, true);
}

// What a picture's progress was told, in order.
struct ProgressLog final : platform::PictureProgress {
  const std::uint8_t* picture = nullptr;
  int width = 0, height = 0, begun = 0, abandoned = 0;
  std::vector<int> rows;
  void begin(int w, int h, const std::uint8_t* rgba, bool opaque) override {
    picture = rgba, width = w, height = h, begun += opaque ? 1 : 100;
  }
  void rowsDone(int done) override { rows.push_back(done); }
  void abandon() override { ++abandoned; }
};

// The rows are said final run by run, top to bottom, in the picture handed over at the end.
TEST(X11CaptureStrips, TheProgressFollowsThePictureRunByRun) {
  XSession session;
  const Image expected = pattern(WIDTH, HEIGHT);
  const Window window = shownPatternWindow(session, expected);
  Display* dpy = session.dpy();
  for (const platform::x11::PictureSize size : {platform::x11::PictureSize{WIDTH, HEIGHT}, {700, 380}}) {
    ProgressLog log;
    const auto image = platform::x11::windowPicture(dpy, window, size, &log);
    ASSERT_TRUE(image);
    EXPECT_EQ(log.begun, 1);
    EXPECT_EQ(log.picture, image->rgba.data());
    EXPECT_EQ(log.width, size.width);
    EXPECT_EQ(log.height, size.height);
    ASSERT_GT(log.rows.size(), 2u);  // several runs
    EXPECT_TRUE(std::is_sorted(log.rows.begin(), log.rows.end()));
    EXPECT_EQ(log.rows.back(), size.height);
    EXPECT_EQ(log.abandoned, 0);
    EXPECT_TRUE(image->rgba == (size.width == WIDTH ? expected : scaleByArea(expected, size.width, size.height)).rgba);
  }
}

// A window gone before its rows are asked for gives no rows and a failure, not a picture
// of whatever the requests left unset.
TEST(X11CaptureStrips, AWindowGoneGivesNoRows) {
  XSession session;
  const Window window = shownPatternWindow(session, pattern(64, 64));
  Display* dpy = session.dpy();
  const auto shape = platform::x11::readShape(dpy, window);
  ASSERT_TRUE(shape);
  XDestroyWindow(dpy, window);
  XSync(dpy, False);
  int used = 0;
  EXPECT_FALSE(platform::x11::readRowRuns(dpy, window, *shape, {{0, 32}, {32, 32}},
                                          [&](const PixelRows&, std::size_t) { ++used; }));
  EXPECT_EQ(used, 0);
}

}  // namespace
}  // namespace qh::test
