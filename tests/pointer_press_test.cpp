// The pointer tool's accessibility press end to end: a plain left click on a control of
// the captured window is sent as "AXPress" with no mouse event; anything less certain
// falls back to synthesised events.
#include <gtest/gtest.h>

#include "tests/pointer_support.h"

namespace qh::test {
namespace {

// The default desktop's push button "ok" spans (20, 400, 60, 24).
const json ON_BUTTON = pointerRequest({{"x", 30}, {"y", 410}});

json& element(json& desktop, const std::string& id) {
  for (auto& e : desktop["accessibility"]["elements"]) {
    if (e["id"] == id) return e;
  }
  throw std::runtime_error("no element " + id);
}

TEST(PointerPress, PushButtonIsPressedWithoutAMouseEvent) {
  Sandbox box;
  const auto result = runPointer(box, defaultDesktop(), ON_BUTTON);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(lastLine(result), (json{{"ok", true}, {"delivery", "accessibility_press"}, {"background", false},
                                    {"physicalPointerUnchanged", true}}));
  EXPECT_EQ(lineKinds(result), (std::vector<std::string>{"pointer_position", "pointer_position", "pointer_position", "ok"}));
  EXPECT_TRUE(box.journal("post").empty());
  const auto actions = box.journal("axAction");
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]["element"], "ok");
  EXPECT_EQ(actions[0]["pid"], 501);
  EXPECT_EQ(actions[0]["action"], "AXPress");
}

TEST(PointerPress, WindowFrameToleranceIsTwoPoints) {
  const std::vector<std::tuple<const char*, json, bool>> cases = {
      {"2 points left", {{"x", 8}, {"y", 40}, {"width", 230}, {"height", 408}}, true},
      {"2 points taller", {{"x", 10}, {"y", 40}, {"width", 230}, {"height", 410}}, true},
      {"3 points left", {{"x", 7}, {"y", 40}, {"width", 230}, {"height", 408}}, false},
      {"3 points lower", {{"x", 10}, {"y", 43}, {"width", 230}, {"height", 408}}, false},
      {"3 points narrower", {{"x", 10}, {"y", 40}, {"width", 227}, {"height", 408}}, false},
  };
  for (const auto& [name, frame, pressed] : cases) {
    SCOPED_TRACE(name);
    Sandbox box;
    auto desktop = defaultDesktop();
    element(desktop, "w42")["frame"] = frame;
    const auto result = runPointer(box, desktop, ON_BUTTON);
    EXPECT_EQ(lastLine(result)["delivery"], pressed ? "accessibility_press" : "process_event");
    EXPECT_EQ(box.journal("axAction").size(), pressed ? 1u : 0u);
    EXPECT_EQ(postTypes(box.journal("post")).size(), pressed ? 0u : 3u);
  }
}

TEST(PointerPress, OtherClicksGoThroughSynthesisedEvents) {
  auto buttonWithoutPress = defaultDesktop();
  element(buttonWithoutPress, "ok")["actions"] = json::array({"AXShowMenu"});
  auto namesNotStrings = defaultDesktop();
  element(namesNotStrings, "ok")["attributes"] = json::object();
  element(namesNotStrings, "ok")["errors"] = {{"actionNames", -25204}};
  auto windowNotAnElement = defaultDesktop();
  element(windowNotAnElement, "ok")["attributes"] = {{"AXWindow", "w42"}};
  auto foreignPanel = defaultDesktop();
  foreignPanel["apps"].push_back({{"pid", 900}, {"bundleId", "com.example.palette"}});
  foreignPanel["windows"].insert(foreignPanel["windows"].begin(),
                                 json{{"id", 90}, {"pid", 900}, {"layer", 3},
                                      {"bounds", {{"x", 0}, {"y", 380}, {"width", 300}, {"height", 100}}}});
  const std::vector<std::tuple<const char*, json, json>> cases = {
      {"right click", defaultDesktop(), pointerRequest({{"x", 30}, {"y", 410}, {"button", "right"}})},
      {"double click", defaultDesktop(), pointerRequest({{"x", 30}, {"y", 410}, {"double", true}})},
      {"text field", defaultDesktop(), pointerRequest({{"x", 30}, {"y", 90}})},
      {"no AXPress", buttonWithoutPress, ON_BUTTON},
      {"action names fail", namesNotStrings, ON_BUTTON},
      {"AXWindow not an element", windowNotAnElement, ON_BUTTON},
      {"another app's panel on top", foreignPanel, ON_BUTTON},
  };
  for (const auto& [name, desktop, request] : cases) {
    SCOPED_TRACE(name);
    Sandbox box;
    const auto result = runPointer(box, desktop, request);
    EXPECT_EQ(lastLine(result)["delivery"], "process_event") << result.out;
    EXPECT_TRUE(box.journal("axAction").empty());
    const auto posts = box.journal("post");
    ASSERT_FALSE(posts.empty());
    for (const auto& post : posts) {
      EXPECT_EQ(post["pid"], 501);
      EXPECT_EQ(post["fields"]["51"], 42);
    }
  }
}

// The hit test takes 32-bit floats. A window far out, with the push button filling its
// width: within the float range the button is found and pressed; beyond it the point
// cannot be asked about, and the click goes through events at the full coordinates.
TEST(PointerPress, PointBeyondTheFloatRangeIsClickedWithEvents) {
  const struct {
    const char* name;
    double left;
    bool pressed;
  } cases[] = {{"within the float range", 1e38, true}, {"beyond the float range", 1e39, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double width = c.left / 1e6;  // a width that still counts next to the left edge
    const json bounds = {{"x", c.left}, {"y", 40}, {"width", width}, {"height", 408}};
    auto desktop = defaultDesktop();
    desktop["windows"][0]["bounds"] = bounds;
    element(desktop, "w42")["frame"] = bounds;
    element(desktop, "ok")["frame"] = {{"x", c.left}, {"y", 400}, {"width", width}, {"height", 24}};
    const double x = c.left + width / 2;
    Sandbox box;
    const auto result = runPointer(box, desktop, pointerRequest({{"windowBounds", bounds}, {"x", x}, {"y", 410}}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(lastLine(result)["ok"], true) << result.out;
    EXPECT_EQ(lastLine(result)["delivery"], c.pressed ? "accessibility_press" : "process_event");
    EXPECT_EQ(box.journal("axAction").size(), c.pressed ? 1u : 0u);
    // Only a point the floats can hold is asked about.
    EXPECT_EQ(box.journal("axHitTest").size(), c.pressed ? 1u : 0u);
    const auto posts = box.journal("post");
    EXPECT_EQ(postTypes(posts).size(), c.pressed ? 0u : 3u);
    for (const auto& post : posts) EXPECT_EQ(post["location"], at(x, 410));
  }
}

TEST(PointerPress, BackgroundSearchLooksOnlyAtTheTargetsWindows) {
  Sandbox box;
  auto desktop = defaultDesktop();
  desktop["apps"].push_back({{"pid", 600}, {"bundleId", "com.example.mail"}});
  desktop["windows"].insert(desktop["windows"].begin(),
                            json{{"id", 60}, {"pid", 600}, {"bounds", {{"x", 0}, {"y", 0}, {"width", 800}, {"height", 600}}}});
  desktop["frontmost"] = 600;
  auto request = ON_BUTTON;
  request["background"] = true;
  const auto result = runPointer(box, desktop, request);
  EXPECT_EQ(lineKinds(result), std::vector<std::string>{"ok"});
  EXPECT_EQ(lastLine(result)["delivery"], "accessibility_press");
  ASSERT_EQ(box.journal("axAction").size(), 1u);
}

// Sized so that a hit test quadratic in the elements would run for many minutes. Among
// equally deep elements the one listed last is pressed. A walk up the "parent" links
// reaches at most 1000 elements, so "e998", 999 links below the window, is the deepest
// element of the chain that the window holds.
TEST(PointerPress, LargeAccessibilityTreesPressTheDeepestElement) {
  const std::vector<std::tuple<const char*, json, const char*>> cases = {
      {"50 000 children of the window", crowdedDesktop(50000, false), "e49999"},
      {"a chain 20 000 deep", crowdedDesktop(20000, true), "e998"},
  };
  for (const auto& [name, desktop, pressed] : cases) {
    SCOPED_TRACE(name);
    Sandbox box;
    const auto result = runPointer(box, desktop, pointerRequest());
    EXPECT_EQ(lastLine(result)["delivery"], "accessibility_press") << result.out;
    const auto actions = box.journal("axAction");
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]["element"], pressed);
  }
}

TEST(PointerPress, RefusedPressIsUnverifiedWithoutFallback) {
  Sandbox box;
  auto desktop = defaultDesktop();
  element(desktop, "ok")["errors"] = {{"AXPress", -25200}};
  const auto result = runPointer(box, desktop, ON_BUTTON);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(lineKinds(result), (std::vector<std::string>{"pointer_position", "pointer_position", "pointer_hide",
                                                         "input_unverified"}));
  EXPECT_EQ(lastLine(result)["message"],
            "The app did not confirm the click. Take a fresh screenshot before deciding whether to retry.");
  EXPECT_TRUE(box.journal("post").empty());
  const auto actions = box.journal("axAction");
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]["error"], -25200);
}

}  // namespace
}  // namespace qh::test
