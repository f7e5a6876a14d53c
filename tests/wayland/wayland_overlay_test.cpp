// The pointer overlay in a headless sway session: the glyph appears in the output's pixels
// where the update lines put it, with the window below around it, moves with each line and
// goes with a hide; clicks aimed at it reach the window below; the tool's own capture of
// that window leaves it out; and it goes with the process, however the process ends.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "overlay/pointer_glyph.h"
#include "tests/harness.h"
#include "tests/wayland/person_pointer.h"
#include "tests/png_pixels.h"
#include "tests/wayland/sway_desktop.h"
#include "tests/x11/x_eventually.h"

namespace qh::test {
namespace {

constexpr const char* CLICK_LOG_CLASS = "QhClickLog";
constexpr const char* TEAL = "#306090";  // the click log's colour (tests/wayland/fixtures/click_log.c)
constexpr int TIP = static_cast<int>(GLYPH_TIP.x);  // the tip's offset, the same on both axes

std::string position(int x, int y) { return json{{"type", "pointer_position"}, {"x", x}, {"y", y}}.dump() + "\n"; }

std::string readWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What the output shows in a rectangle, copied by grim, a screen-copy client of its own.
Pixels shown(int x, int y, int width, int height) {
  Sandbox box;
  const std::string geometry = std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
                               std::to_string(height);
  const auto copied = run({.args = {"-g", geometry, box.path("screen.png")}, .program = "/usr/bin/grim"});
  if (copied.status != 0) return {};
  return decodePng(readWhole(box.path("screen.png"))).value_or(Pixels{});
}

int channel(const std::string& colour, int index) { return std::stoi(colour.substr(1 + 2 * index, 2), nullptr, 16); }

bool near(const std::string& colour, std::uint32_t argb) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(channel(colour, i) - static_cast<int>((argb >> (16 - 8 * i)) & 0xff)) > 2) return false;
  }
  return true;
}

// Pixels in the glyph's area at the tip (`x`, `y`) that are wrong: where the glyph is
// opaque they must show its colour, where it is transparent the colour `below` (unless
// that is empty). The soft edges in between are not judged. The output shows `scale`
// device pixels a point.
int wrongPixels(int x, int y, const std::string& below, int scale = 1) {
  const auto glyph = renderPointerGlyph(scale);
  const auto screen = shown(x - TIP, y - TIP, static_cast<int>(GLYPH_WIDTH), static_cast<int>(GLYPH_HEIGHT));
  if (screen.width != glyph.width || screen.height != glyph.height) return glyph.width * glyph.height;
  int wrong = 0;
  for (int row = 0; row < glyph.height; ++row) {
    for (int column = 0; column < glyph.width; ++column) {
      const std::uint32_t pixel = glyph.pixels[static_cast<std::size_t>(row * glyph.width + column)];
      const std::string colour = screen.colourAt(column, row);
      if (pixel >> 24 == 0xff) wrong += !near(colour, pixel);
      if (pixel >> 24 == 0 && !below.empty()) wrong += colour != below;
    }
  }
  return wrong;
}

bool glyphShownAt(int x, int y, const std::string& below) {
  return eventually([&] { return wrongPixels(x, y, below) == 0; });
}

// The session's one output at another scale while it lives.
class OutputScale {
 public:
  OutputScale(SwayDesktop& desktop, int scale) : desktop_(desktop) {
    EXPECT_TRUE(desktop.command("output HEADLESS-1 scale " + std::to_string(scale)));
  }
  ~OutputScale() { desktop_.command("output HEADLESS-1 scale 1"); }

 private:
  SwayDesktop& desktop_;
};

// Whether the glyph's whole area at the tip (`x`, `y`) shows nothing but `colour`.
bool plain(int x, int y, const std::string& colour) {
  const auto screen = shown(x - TIP, y - TIP, static_cast<int>(GLYPH_WIDTH), static_cast<int>(GLYPH_HEIGHT));
  if (screen.width == 0) return false;
  for (int row = 0; row < screen.height; ++row) {
    for (int column = 0; column < screen.width; ++column) {
      if (screen.colourAt(column, row) != colour) return false;
    }
  }
  return true;
}

// The click log's window, floating at its own size (600 × 400), with its log file, once
// it has painted.
struct ClickLog {
  json window;
  Rect area;  // the client's own area, in layout coordinates
  std::string log;
};

ClickLog showClickLog(SwayDesktop& desktop) {
  ClickLog shownLog;
  shownLog.log = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/clicks-" + std::to_string(getpid()) + ".log";
  std::remove(shownLog.log.c_str());
  EXPECT_TRUE(desktop.command(std::string("for_window [class=\"^") + CLICK_LOG_CLASS + "$\"] floating enable"));
  const pid_t pid = desktop.start({QH_CLICK_LOG, CLICK_LOG_CLASS, shownLog.log});
  shownLog.window = desktop.waitForWindow(pid, [](const json& w) { return w.value("type", "") == "floating_con"; });
  if (shownLog.window.is_null()) return shownLog;
  shownLog.area = clientRect(shownLog.window);
  const int x = static_cast<int>(shownLog.area.x), y = static_cast<int>(shownLog.area.y);
  EXPECT_TRUE(eventually([&] { return shown(x, y, 1, 1).colourAt(0, 0) == TEAL; }));
  return shownLog;
}

Options overlayOptions() { return {.args = {"--computer-pointer-overlay"}}; }

TEST(WaylandOverlay, ShowsTheGlyphWhereEachLinePutsItAndHidesIt) {
  SwayDesktop desktop;
  const auto below = showClickLog(desktop);
  ASSERT_FALSE(below.window.is_null());
  const int x1 = static_cast<int>(below.area.x) + 100, y1 = static_cast<int>(below.area.y) + 80;
  const int x2 = x1 + 300, y2 = y1 + 200;
  Process overlay(overlayOptions());

  overlay.write(position(x1, y1));
  EXPECT_TRUE(glyphShownAt(x1, y1, TEAL)) << wrongPixels(x1, y1, TEAL) << " wrong pixels";

  overlay.write(position(x2, y2));
  EXPECT_TRUE(glyphShownAt(x2, y2, TEAL)) << wrongPixels(x2, y2, TEAL) << " wrong pixels";
  EXPECT_TRUE(plain(x1, y1, TEAL));  // nothing left behind

  overlay.write("{\"type\":\"pointer_hide\"}\n");
  EXPECT_TRUE(eventually([&] { return plain(x2, y2, TEAL); }));

  overlay.write(position(x1, y1));  // shown again after a hide
  EXPECT_TRUE(glyphShownAt(x1, y1, TEAL)) << wrongPixels(x1, y1, TEAL) << " wrong pixels";
}

TEST(WaylandOverlay, StaysOverAFullScreenWindow) {
  SwayDesktop desktop;
  const auto below = showClickLog(desktop);
  ASSERT_FALSE(below.window.is_null());
  ASSERT_TRUE(desktop.command("[con_id=" + below.window["id"].dump() + "] fullscreen enable"));
  ASSERT_TRUE(eventually([] { return shown(0, 0, 1, 1).colourAt(0, 0) == TEAL; }));
  Process overlay(overlayOptions());
  overlay.write(position(700, 500));
  EXPECT_TRUE(glyphShownAt(700, 500, TEAL)) << wrongPixels(700, 500, TEAL) << " wrong pixels";
}

TEST(WaylandOverlay, DrawnAtTheOutputsScaleWhenItChanges) {
  SwayDesktop desktop;
  Process overlay(overlayOptions());
  overlay.write(position(200, 150));
  ASSERT_TRUE(eventually([] { return wrongPixels(200, 150, "") == 0; })) << wrongPixels(200, 150, "") << " wrong";
  {
    const OutputScale doubled(desktop, 2);  // the output is now 800 × 500 points
    EXPECT_TRUE(eventually([] { return wrongPixels(200, 150, "", 2) == 0; })) << wrongPixels(200, 150, "", 2)
                                                                                << " wrong pixels";
  }
  EXPECT_TRUE(eventually([] { return wrongPixels(200, 150, "") == 0; })) << wrongPixels(200, 150, "") << " wrong";
}

// Whether sway's tree shows the window `id` focused.
bool focused(const SwayDesktop& desktop, const json& id) {
  bool found = false;
  std::function<void(const json&)> visit = [&](const json& node) {
    if (node.value("id", json()) == id) found = node.value("focused", false);
    for (const char* key : {"nodes", "floating_nodes"}) {
      if (node.contains(key)) {
        for (const auto& child : node[key]) visit(child);
      }
    }
  };
  visit(desktop.tree());
  return found;
}

TEST(WaylandOverlay, NeverTakesTheFocusNorIsNamedAtAPoint) {
  SwayDesktop desktop;
  const auto below = showClickLog(desktop);
  ASSERT_FALSE(below.window.is_null());
  ASSERT_TRUE(eventually([&] { return focused(desktop, below.window["id"]); }));
  const int x = static_cast<int>(below.area.x) + 200, y = static_cast<int>(below.area.y) + 150;
  Process overlay(overlayOptions());
  overlay.write(position(x, y));
  ASSERT_TRUE(glyphShownAt(x, y, TEAL)) << wrongPixels(x, y, TEAL) << " wrong pixels";
  EXPECT_TRUE(focused(desktop, below.window["id"]));
  // The middle of the name tag.
  const json point = {{"x", x + 50}, {"y", y + 21}};
  EXPECT_EQ(lastLine(run({.args = {"--computer-point"}, .input = point.dump()})),
            json({{"ok", true}, {"bundleId", CLICK_LOG_CLASS}}));
}

// The log's lines that begin with `kind` ("enter", "press"), without it.
std::vector<std::string> logged(const std::string& log, const std::string& kind) {
  std::vector<std::string> lines;
  std::ifstream file(log);
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with(kind + " ")) lines.push_back(line.substr(kind.size() + 1));
  }
  return lines;
}

TEST(WaylandOverlay, ClicksOnTheGlyphReachTheWindowBelow) {
  SwayDesktop desktop;
  const auto below = showClickLog(desktop);
  ASSERT_FALSE(below.window.is_null());
  const int x = static_cast<int>(below.area.x) + 200, y = static_cast<int>(below.area.y) + 150;
  Process overlay(overlayOptions());
  overlay.write(position(x, y));
  ASSERT_TRUE(glyphShownAt(x, y, TEAL)) << wrongPixels(x, y, TEAL) << " wrong pixels";

  // The person's mouse comes into the window, beside the glyph, before it clicks.
  PersonPointer person;
  ASSERT_TRUE(person.ready());
  ASSERT_TRUE(person.moveTo({x - 50.0, double(y)}));
  ASSERT_TRUE(eventually([&] { return !logged(below.log, "enter").empty(); }));

  std::vector<std::string> expected;
  // The arrow's tip, and the middle of the name tag.
  for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{50, 21}}) {
    const std::string at = std::to_string(x + dx) + " " + std::to_string(y + dy);
    ASSERT_TRUE(person.moveTo({double(x + dx), double(y + dy)})) << at;
    ASSERT_TRUE(person.click()) << at;
    expected.push_back(at + " 1");
    EXPECT_TRUE(eventually([&] { return logged(below.log, "press").size() >= expected.size(); })) << at;
  }
  EXPECT_EQ(logged(below.log, "press"), expected);  // each exactly once, where aimed
}

// The tool's picture of the click log's window, decoded; empty when the capture failed.
Pixels captureOfClickLog() {
  const json request = {{"display", {{"x", 0}, {"y", 0}, {"width", 1600}, {"height", 1000}}},
                        {"bundleId", CLICK_LOG_CLASS},
                        {"maxEdge", 1456},
                        {"background", false}};
  const auto line = lastLine(run({.args = {"--computer-capture"}, .input = request.dump()}));
  if (!line.value("ok", false)) return {};
  const auto png = base64Decode(line["imageBase64"].get<std::string>());
  return png ? decodePng(*png).value_or(Pixels{}) : Pixels{};
}

TEST(WaylandOverlay, LeftOutOfTheToolsCaptureOfTheWindowBelowAndBackAfter) {
  SwayDesktop desktop;
  const auto below = showClickLog(desktop);
  ASSERT_FALSE(below.window.is_null());
  const int x = static_cast<int>(below.area.x) + 200, y = static_cast<int>(below.area.y) + 150;
  Process overlay(overlayOptions());
  overlay.write(position(x, y));
  ASSERT_TRUE(glyphShownAt(x, y, TEAL)) << wrongPixels(x, y, TEAL) << " wrong pixels";

  const auto picture = captureOfClickLog();
  ASSERT_EQ(picture.width, static_cast<int>(below.area.width));
  ASSERT_EQ(picture.height, static_cast<int>(below.area.height));
  int notTeal = 0;
  for (int row = 0; row < picture.height; ++row) {
    for (int column = 0; column < picture.width; ++column) notTeal += picture.colourAt(column, row) != TEAL;
  }
  EXPECT_EQ(notTeal, 0);
  EXPECT_TRUE(glyphShownAt(x, y, TEAL)) << wrongPixels(x, y, TEAL) << " wrong pixels";
}

// However the overlay ends, it writes nothing, and its glyph goes with it.
TEST(WaylandOverlay, EndsAsItsInputOrASignalSaysAndTakesTheGlyphAlong) {
  const struct {
    const char* name;
    std::function<void(Process&)> end;
    int status;
    bool bySignal;
  } cases[] = {
      {"input closed", [](Process& p) { p.closeInput(); }, 0, false},
      {"malformed line", [](Process& p) { p.write("{\"type\":\"pointer_move\",\"x\":1,\"y\":2}\n"); }, 64, false},
      {"SIGTERM", [](Process& p) { p.signal(SIGTERM); }, 128 + SIGTERM, true},
      {"SIGINT", [](Process& p) { p.signal(SIGINT); }, 128 + SIGINT, true},
      {"SIGHUP", [](Process& p) { p.signal(SIGHUP); }, 128 + SIGHUP, true},
  };
  SwayDesktop desktop;
  const auto below = showClickLog(desktop);
  ASSERT_FALSE(below.window.is_null());
  const int x = static_cast<int>(below.area.x) + 200, y = static_cast<int>(below.area.y) + 150;
  for (const auto& c : cases) {
    Process overlay(overlayOptions());
    overlay.write(position(x, y));
    ASSERT_TRUE(glyphShownAt(x, y, TEAL)) << c.name;
    c.end(overlay);
    const auto result = overlay.wait(10);
    EXPECT_FALSE(result.timedOut) << c.name;
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.killedBySignal, c.bySignal) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(result.err, "") << c.name;
    EXPECT_TRUE(eventually([&] { return plain(x, y, TEAL); })) << c.name;
  }
}

}  // namespace
}  // namespace qh::test

namespace qh::test {
namespace {

// With no compositor to show it on, the overlay still reads and checks every line and ends
// as its input says.
TEST(WaylandOverlayWithoutACompositor, KeepsTheLineProtocol) {
  const struct {
    std::string input;
    int status;
  } cases[] = {
      {position(5, 6) + "{\"type\":\"pointer_hide\"}\n" + position(7, 8), 0},
      {"{\"type\":\"pointer_position\",\"x\":5}\n", 64},
      {"\n", 64},
  };
  for (const auto& c : cases) {
    const auto result = run({.args = {"--computer-pointer-overlay"},
                             .input = c.input,
                             .env = {"WAYLAND_DISPLAY=quillaven-no-compositor"}});
    EXPECT_FALSE(result.timedOut) << c.input;
    EXPECT_EQ(result.status, c.status) << c.input;
    EXPECT_EQ(result.out, "") << c.input;
    EXPECT_EQ(result.err, "") << c.input;
  }
}

}  // namespace
}  // namespace qh::test
