#include <gtest/gtest.h>

#include "platform/accessibility.h"
#include "platform/accessibility_frame.h"
#include "platform/sim/sim_desktop.h"

namespace qh::platform {
namespace {

using nlohmann::json;

void useDesktop(json document) {
  sim::installDesktop(std::make_unique<sim::Desktop>(std::move(document), ".", sim::Desktop::Clock::now()));
}

json twoApps() {
  return json::parse(R"({
    "apps": [{"pid": 501, "bundleId": "com.example.notes"}, {"pid": 600, "bundleId": "com.example.panel"}],
    "windows": [{"id": 7, "pid": 600, "bounds": {"x": 0, "y": 0, "width": 100, "height": 100}},
                {"id": 42, "pid": 501, "bounds": {"x": 10, "y": 40, "width": 230, "height": 408}}],
    "accessibility": {
      "apps": {"501": {"focusedWindow": "w42", "focusedElement": "field"}},
      "elements": [
        {"id": "w42", "pid": 501, "role": "AXWindow", "windowId": 42, "frame": {"x": 10, "y": 40, "width": 230, "height": 408}},
        {"id": "group", "parent": "w42", "role": "AXGroup", "frame": {"x": 10, "y": 40, "width": 230, "height": 400}},
        {"id": "ok", "parent": "group", "role": "AXButton", "frame": {"x": 20, "y": 400, "width": 60, "height": 24},
         "actions": ["AXPress"], "errors": {"AXPress": -25204}},
        {"id": "field", "parent": "w42", "role": "AXTextField", "frame": {"x": 20, "y": 80, "width": 200, "height": 22},
         "settable": ["AXSelectedText"]}
      ]}})");
}

TEST(SimAccessibility, HitTestingFindsTheDeepestElementOfTheFrontWindow) {
  useDesktop(twoApps());
  auto& ax = accessibility();
  const struct {
    AXElement root;
    Point at;
    std::optional<std::string> id;
  } cases[] = {
      {ax.systemWideElement(), {30, 410}, "ok"},
      {ax.systemWideElement(), {200, 300}, "group"},
      {ax.systemWideElement(), {50, 50}, "window:7"},  // a window without elements answers as itself
      {ax.applicationElement(501), {50, 50}, "group"},  // the app's own windows only
      {ax.systemWideElement(), {900, 900}, std::nullopt},
  };
  for (const auto& c : cases) {
    AXElement hit;
    const auto error = ax.copyElementAtPosition(c.root, static_cast<float>(c.at.x), static_cast<float>(c.at.y), hit);
    if (!c.id) {
      EXPECT_EQ(error, AXError::noValue);
      continue;
    }
    ASSERT_EQ(error, AXError::success) << *c.id;
    EXPECT_EQ(hit.id, *c.id);
  }
  std::int32_t pid = 0;
  EXPECT_EQ(ax.getPid({AXElement::Kind::element, 0, "ok"}, pid), AXError::success);
  EXPECT_EQ(pid, 501);  // inherited from its ancestors
  EXPECT_EQ(ax.getPid({AXElement::Kind::element, 0, "window:7"}, pid), AXError::success);
  EXPECT_EQ(pid, 600);
}

// The desktop file is outside input: a role of another type is simply not "AXWindow".
TEST(SimAccessibility, HitTestingPassesOverARoleThatIsNotAString) {
  auto desktop = twoApps();
  auto& elements = desktop["accessibility"]["elements"];
  elements.insert(elements.begin(), json{{"id", "odd"}, {"role", 5}, {"windowId", 42}});
  useDesktop(desktop);
  auto& ax = accessibility();
  AXElement hit;
  ASSERT_EQ(ax.copyElementAtPosition(ax.systemWideElement(), 30, 410, hit), AXError::success);
  EXPECT_EQ(hit.id, "ok");
}

TEST(SimAccessibility, AttributesActionsAndSets) {
  useDesktop(twoApps());
  auto& ax = accessibility();
  const AXElement ok{AXElement::Kind::element, 0, "ok"};
  AXValue value;
  ASSERT_EQ(ax.copyAttributeValue(ok, "AXWindow", value), AXError::success);
  EXPECT_EQ(value.element.id, "w42");
  ASSERT_EQ(ax.copyAttributeValue(ax.applicationElement(501), "AXFocusedWindow", value), AXError::success);
  EXPECT_EQ(accessibilityFrame(value.element), (Rect{10, 40, 230, 408}));
  EXPECT_EQ(ax.copyAttributeValue(ax.applicationElement(501), "AXMainWindow", value), AXError::noValue);
  EXPECT_EQ(ax.copyAttributeValue(ax.applicationElement(999), "AXFocusedWindow", value), AXError::cannotComplete);
  EXPECT_EQ(ax.performAction(ok, "AXPress"), AXError::cannotComplete);  // the file makes it fail
  const AXElement field{AXElement::Kind::element, 0, "field"};
  EXPECT_EQ(ax.performAction(field, "AXPress"), AXError::actionUnsupported);
  bool settable = false;
  EXPECT_EQ(ax.isAttributeSettable(field, "AXSelectedText", settable), AXError::success);
  EXPECT_TRUE(settable);
  EXPECT_EQ(ax.setAttributeValue(field, "AXSelectedText", AXValue::ofString("hi")), AXError::success);
  ASSERT_EQ(ax.copyAttributeValue(field, "AXSelectedText", value), AXError::success);
  EXPECT_EQ(value.string, "hi");
  ASSERT_EQ(ax.copyAttributeValue(field, "AXParent", value), AXError::success);
  ASSERT_EQ(ax.copyAttributeValue(value.element, "AXParent", value), AXError::success);
  EXPECT_EQ(value.element.kind, AXElement::Kind::application);  // a window's parent is its app
}

TEST(SimAccessibility, UntrustedProcessGetsNothing) {
  auto desktop = twoApps();
  desktop["system"]["accessibilityTrusted"] = false;
  useDesktop(desktop);
  auto& ax = accessibility();
  AXElement hit;
  EXPECT_EQ(ax.copyElementAtPosition(ax.systemWideElement(), 30, 410, hit), AXError::apiDisabled);
  EXPECT_EQ(accessibilityFrame({AXElement::Kind::element, 0, "w42"}), std::nullopt);
}

}  // namespace
}  // namespace qh::platform
