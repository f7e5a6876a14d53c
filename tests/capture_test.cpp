// "--computer-capture" end to end: the request checks and gates, the choice of app and
// window, and the image that comes back, decoded and compared with the window's content.
#include <gtest/gtest.h>

#include <set>

#include "tests/harness.h"
#include "tests/png_pixels.h"

namespace qh::test {
namespace {

const json MAIN_DISPLAY = {{"x", 0}, {"y", 0}, {"width", 1512}, {"height", 982}};

json captureRequest(json changes = json::object()) {
  json request = {{"display", MAIN_DISPLAY}, {"bundleId", "com.example.notes"}, {"maxEdge", 204}};
  request.merge_patch(changes);
  return request;
}

json failure(const std::string& code, const std::string& message) {
  return {{"ok", false}, {"code", code}, {"message", message}};
}

const json APP_CHANGED = failure("app_changed", "The approved window changed. Reopen the intended app and take a fresh screenshot.");
const json NO_WINDOW = failure("app_changed", "The approved app has no visible window. Open its window and try again.");
const json INVALID = failure("invalid_request", "Invalid window capture request.");

struct Capture {
  Result result;
  json line;
};

Capture capture(Sandbox& box, const json& desktop, const std::string& input) {
  Capture c;
  c.result = run({.args = {"--computer-capture"}, .input = input, .desktopFile = box.writeDesktop(desktop)});
  EXPECT_EQ(c.result.status, 0);
  EXPECT_EQ(c.result.lines.size(), 1u) << c.result.out;
  if (!c.result.lines.empty()) c.line = c.result.lines[0];
  return c;
}

Capture capture(Sandbox& box, const json& desktop, const json& request) { return capture(box, desktop, request.dump()); }

Pixels imageOf(const json& line) {
  const auto bytes = base64Decode(line.at("imageBase64").get<std::string>());
  EXPECT_TRUE(bytes) << "not standard base64";
  const auto pixels = decodePng(bytes.value_or(""));
  EXPECT_TRUE(pixels) << "not a PNG";
  return pixels.value_or(Pixels{});
}

std::set<std::string> coloursOf(const Pixels& pixels) {
  std::set<std::string> colours;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) colours.insert(pixels.colourAt(x, y));
  return colours;
}

json window(int id, int pid, json bounds, json extra = json::object()) {
  json w = {{"id", id}, {"pid", pid}, {"layer", 0}, {"onScreen", true}, {"bounds", bounds}};
  w.merge_patch(extra);
  return w;
}

json rect(double x, double y, double w, double h) { return {{"x", x}, {"y", y}, {"width", w}, {"height", h}}; }

TEST(Capture, DefaultWindowAsPngOfItsFill) {
  Sandbox box;
  const auto c = capture(box, defaultDesktop(), captureRequest());
  EXPECT_EQ(c.line["ok"], true);
  EXPECT_EQ(c.line["windowId"], 42);
  EXPECT_EQ(c.line["targetPid"], 501);
  EXPECT_EQ(c.line["bounds"], rect(10, 40, 230, 408));
  EXPECT_EQ(c.line.size(), 5u);
  EXPECT_EQ(c.result.out.find('\n'), c.result.out.size() - 1);  // one line, base64 included
  const auto image = imageOf(c.line);
  EXPECT_EQ(image.width, 115);
  EXPECT_EQ(image.height, 204);
  EXPECT_EQ(coloursOf(image), std::set<std::string>{"#3366cc"});

  ASSERT_EQ(box.journal("activationPolicy").size(), 1u);
  EXPECT_EQ(box.journal("activationPolicy")[0]["policy"], 2);
  const auto content = box.journal("shareableContent");
  ASSERT_EQ(content.size(), 1u);
  EXPECT_EQ(content[0]["excludeDesktopWindows"], true);
  EXPECT_EQ(content[0]["onScreenWindowsOnly"], true);
  const auto shots = box.journal("screenshot");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]["windowId"], 42);
  EXPECT_EQ(shots[0]["width"], 115);
  EXPECT_EQ(shots[0]["height"], 204);
  EXPECT_EQ(shots[0]["showsCursor"], false);
  EXPECT_EQ(shots[0]["ignoreShadowsSingleWindow"], true);
  // Every accessibility call to the app waits at most one second.
  std::set<std::string> timed;
  for (const auto& line : box.journal("axTimeout")) {
    EXPECT_EQ(line["seconds"], 1.0);
    timed.insert(line["element"].get<std::string>());
  }
  EXPECT_EQ(timed, (std::set<std::string>{"app:501", "w42"}));
  // Nothing is brought forward or pressed.
  EXPECT_TRUE(box.journal("axAction").empty());
  EXPECT_TRUE(box.journal("post").empty());
}

TEST(Capture, PixelSizeFollowsTheWindowAndMaxEdge) {
  struct Case {
    json bounds;
    int maxEdge, width, height;
  };
  const Case cases[] = {
      {rect(10, 40, 1000, 333), 500, 500, 167},
      {rect(10, 40, 230.4, 408.6), 1456, 230, 409},  // never enlarged
      {rect(10, 40, 3000, 1), 100, 100, 1},
      {rect(10, 40, 230, 408), 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bounds.dump());
    Sandbox box;
    auto desktop = defaultDesktop();
    desktop["windows"][0]["bounds"] = c.bounds;
    desktop["system"]["accessibilityTrusted"] = false;
    const auto result = capture(box, desktop, captureRequest({{"maxEdge", c.maxEdge}}));
    ASSERT_EQ(result.line["ok"], true) << result.line;
    EXPECT_EQ(result.line["bounds"], c.bounds);
    const auto image = imageOf(result.line);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
  }
}

TEST(Capture, PngContentIsScaledByArea) {
  Sandbox box;
  // 40 × 20: red on the left half, blue on the right, one grey column at x = 20.
  Pixels picture{40, 20, std::vector<std::uint8_t>(40 * 20 * 4, 255)};
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      auto* p = &picture.rgba[(y * 40 + x) * 4];
      p[0] = x < 20 ? 255 : 0;
      p[1] = 0;
      p[2] = x < 20 ? 0 : 255;
      if (x == 20) p[0] = p[1] = p[2] = 128;
    }
  }
  ASSERT_TRUE(writePng(box.path("window.png"), picture));
  auto desktop = defaultDesktop();
  desktop["windows"][0]["bounds"] = rect(10, 40, 400, 200);
  desktop["windows"][0]["content"] = {{"png", "window.png"}};  // relative to the desktop file
  desktop["system"]["accessibilityTrusted"] = false;
  const auto c = capture(box, desktop, captureRequest({{"maxEdge", 20}}));
  ASSERT_EQ(c.line["ok"], true) << c.line;
  const auto image = imageOf(c.line);
  ASSERT_EQ(image.width, 20);
  ASSERT_EQ(image.height, 10);
  EXPECT_EQ(image.colourAt(0, 0), "#ff0000");
  EXPECT_EQ(image.colourAt(9, 9), "#ff0000");
  EXPECT_EQ(image.colourAt(10, 5), "#4040c0");  // the grey column averaged with blue
  EXPECT_EQ(image.colourAt(19, 9), "#0000ff");
}

TEST(Capture, InterfacePatternLooksLikeAnInterface) {
  Sandbox box;
  auto desktop = defaultDesktop();
  desktop["windows"][0]["bounds"] = rect(0, 0, 2912, 1638);
  desktop["windows"][0]["content"] = {{"pattern", "interface"}};
  desktop["system"]["accessibilityTrusted"] = false;
  const auto c = capture(box, desktop, captureRequest({{"maxEdge", 1456}, {"display", rect(0, 0, 3000, 2000)}}));
  ASSERT_EQ(c.line["ok"], true) << c.line;
  const auto image = imageOf(c.line);
  EXPECT_EQ(image.width, 1456);
  EXPECT_EQ(image.height, 819);
  const auto colours = coloursOf(image);
  EXPECT_GT(colours.size(), 20u);  // flat areas, strokes and their averaged edges
  EXPECT_TRUE(colours.count("#ffffff"));
}

TEST(Capture, FocusedDialogWinsAndTheStripNever) {
  auto desktop = defaultDesktop();
  desktop["windows"] = {window(5, 501, rect(10, 10, 66, 20)), window(42, 501, rect(10, 40, 230, 408)),
                        window(43, 501, rect(40, 60, 120, 90))};
  desktop["accessibility"]["elements"].push_back(
      {{"id", "w43"}, {"pid", 501}, {"role", "AXWindow"}, {"windowId", 43}, {"frame", rect(41, 61.5, 118.5, 91)}});
  struct Case {
    const char* name;
    json accessibilityApp;
    bool trusted;
    int expected;
  };
  const Case cases[] = {
      {"focused dialog, within the tolerance", {{"focusedWindow", "w43"}, {"mainWindow", "w42"}}, true, 43},
      {"no focused window: the main one", {{"mainWindow", "w43"}}, true, 43},
      {"main window matching nothing: largest", {{"mainWindow", "field"}}, true, 42},
      {"no accessibility: largest", {{"focusedWindow", "w43"}}, false, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    auto d = desktop;
    d["accessibility"]["apps"]["501"] = c.accessibilityApp;
    d["system"]["accessibilityTrusted"] = c.trusted;
    const auto result = capture(box, d, captureRequest());
    EXPECT_EQ(result.line["ok"], true) << result.line;
    EXPECT_EQ(result.line["windowId"], c.expected);
  }
}

TEST(Capture, CandidateFilter) {
  // Windows the app cannot be captured through, each in front of the one that can.
  auto desktop = defaultDesktop();
  desktop["apps"].push_back({{"pid", 600}, {"bundleId", "com.example.other"}});
  desktop["windows"] = {
      window(1, 600, rect(0, 0, 1500, 900)),                          // another app's
      window(2, 501, rect(0, 0, 1500, 900), {{"layer", 3}}),          // a floating panel
      window(3, 501, rect(0, 0, 1500, 900), {{"onScreen", false}}),   // off screen
      window(4, 501, rect(2000, 0, 1500, 900)),                       // on another display
      window(5, 501, rect(0, 0, 0, 900)),                             // no area
      window(6, 9999, rect(0, 0, 1500, 900)),                         // no owning app
      window(42, 501, rect(10, 40, 230, 408)),
  };
  Sandbox box;
  const auto c = capture(box, desktop, captureRequest());
  EXPECT_EQ(c.line["windowId"], 42) << c.line;
}

TEST(Capture, TargetApp) {
  auto base = defaultDesktop();
  base["apps"] = {{{"pid", 600}, {"bundleId", "com.example.other"}},
                  {{"pid", 501}, {"bundleId", "com.example.notes"}}};
  base["windows"] = {window(60, 600, rect(0, 0, 800, 600)), window(42, 501, rect(10, 40, 230, 408))};
  base["frontmost"] = 600;
  struct Case {
    const char* name;
    json patch;
    json background;
    json expected;  // the window captured, or the failure
  };
  const Case cases[] = {
      {"another app in front", json::object(), nullptr, APP_CHANGED},
      {"another app in front, background false", json::object(), false, APP_CHANGED},
      {"behind another app, background", json::object(), true, 42},
      {"hidden, background", {{"apps", {{{"pid", 501}, {"bundleId", "com.example.notes"}, {"hidden", true}}}}}, true,
       APP_CHANGED},
      {"not running, background", {{"apps", {{{"pid", 600}, {"bundleId", "com.example.other"}}}}}, true, APP_CHANGED},
      {"no app in front", {{"frontmost", nullptr}}, nullptr, APP_CHANGED},
      {"in front without that bundle identifier", {{"frontmost", 501}, {"apps", {{{"pid", 501}}}}}, nullptr,
       APP_CHANGED},
      {"in front", {{"frontmost", 501}}, nullptr, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    auto desktop = base;
    desktop.merge_patch(c.patch);
    json request = captureRequest();
    if (!c.background.is_null()) request["background"] = c.background;
    const auto result = capture(box, desktop, request);
    if (c.expected.is_number()) {
      EXPECT_EQ(result.line["ok"], true) << result.line;
      EXPECT_EQ(result.line["windowId"], c.expected);
      EXPECT_EQ(result.line["targetPid"], 501);
    } else {
      EXPECT_EQ(result.line, c.expected);
      EXPECT_TRUE(box.journal("screenshot").empty());
    }
  }
}

TEST(Capture, BackgroundTakesTheFirstLiveVisibleInstance) {
  auto desktop = defaultDesktop();
  desktop["apps"] = {{{"pid", 510}, {"bundleId", "com.example.notes"}, {"terminated", true}},
                     {{"pid", 511}, {"bundleId", "com.example.notes"}, {"hidden", true}},
                     {{"pid", 512}, {"bundleId", "com.example.notes"}},
                     {{"pid", 513}, {"bundleId", "com.example.notes"}}};
  desktop["frontmost"] = nullptr;
  desktop["windows"] = {window(1, 511, rect(0, 0, 500, 500)), window(2, 512, rect(0, 0, 300, 300)),
                        window(3, 513, rect(0, 0, 400, 400))};
  Sandbox box;
  const auto c = capture(box, desktop, captureRequest({{"background", true}}));
  EXPECT_EQ(c.line["targetPid"], 512) << c.line;
  EXPECT_EQ(c.line["windowId"], 2);
}

TEST(Capture, FailuresOfTheSystem) {
  struct Case {
    const char* name;
    json patch;
    json request;
    json expected;
  };
  const Case cases[] = {
      {"no window on the requested display", json::object(),
       captureRequest({{"display", rect(1512, 0, 1920, 1080)}}), NO_WINDOW},
      {"shareable content not delivered", {{"system", {{"shareableContent", false}}}}, captureRequest(),
       failure("failed", "macOS could not list the approved window for capture.")},
      {"a window that yields no image", {{"windows", {window(42, 501, rect(10, 40, 230, 408), {{"capturable", false}})}}},
       captureRequest(), failure("failed", "macOS could not capture the approved window. Check computer status before retrying.")},
      {"an unreadable picture", {{"windows", {window(42, 501, rect(10, 40, 230, 408), {{"content", {{"png", "missing.png"}}}})}}},
       captureRequest(), failure("failed", "macOS could not capture the approved window. Check computer status before retrying.")},
      {"no screen recording", {{"system", {{"screenCaptureAccess", false}}}}, captureRequest(),
       failure("screen_permission", "Enable Screen Recording for Quillaven using computer setup screen.")},
      {"macOS 13", {{"system", {{"version", "13.6.1"}}}}, captureRequest(),
       failure("unsupported_capture", "Native window capture requires macOS 14 or later.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    auto desktop = defaultDesktop();
    desktop.merge_patch(c.patch);
    EXPECT_EQ(capture(box, desktop, c.request).line, c.expected);
  }
}

TEST(Capture, MacOs14IsEnough) {
  Sandbox box;
  auto desktop = defaultDesktop();
  desktop["system"]["version"] = "14.0";
  EXPECT_EQ(capture(box, desktop, captureRequest()).line["ok"], true);
}

TEST(Capture, InvalidRequestsComeBeforeThePermission) {
  const std::string display = MAIN_DISPLAY.dump();
  const std::string cases[] = {
      "",
      "not json",
      "[]",
      captureRequest({{"maxEdge", 0}}).dump(),
      captureRequest({{"maxEdge", -1}}).dump(),
      captureRequest({{"maxEdge", 1457}}).dump(),
      captureRequest({{"maxEdge", 1456.5}}).dump(),
      captureRequest({{"maxEdge", "100"}}).dump(),
      R"({"display":)" + display + R"(,"bundleId":"com.example.notes","maxEdge":1e20})",
      captureRequest({{"bundleId", ""}}).dump(),
      captureRequest({{"bundleId", 5}}).dump(),
      captureRequest({{"background", "true"}}).dump(),
      captureRequest({{"display", rect(0, 0, 0, 982)}}).dump(),
      captureRequest({{"display", rect(0, 0, 1512, -1)}}).dump(),
      captureRequest({{"display", {{"x", 0}, {"y", 0}, {"width", "1512"}, {"height", 982}}}}).dump(),
      R"({"display":{"x":1e400,"y":0,"width":1512,"height":982},"bundleId":"com.example.notes","maxEdge":100})",
      R"({"display":{"x":0,"y":0,"width":1e999,"height":982},"bundleId":"com.example.notes","maxEdge":100})",
  };
  for (const auto& input : cases) {
    SCOPED_TRACE(input);
    Sandbox box;
    auto desktop = defaultDesktop();
    desktop["system"]["screenCaptureAccess"] = false;
    EXPECT_EQ(capture(box, desktop, input).line, INVALID);
    EXPECT_TRUE(box.journal("shareableContent").empty());
    EXPECT_TRUE(box.journal("activationPolicy").empty());
  }
}

TEST(Capture, EdgesOfTheAcceptedRanges) {
  // maxEdge 1 and 1456, negative display origin, a missing "background".
  for (const json& changes : {json{{"maxEdge", 1}}, json{{"maxEdge", 1456}},
                              json{{"display", rect(-1512, -200, 3024, 1400)}}}) {
    Sandbox box;
    EXPECT_EQ(capture(box, defaultDesktop(), captureRequest(changes)).line["ok"], true) << changes;
  }
}

}  // namespace
}  // namespace qh::test
