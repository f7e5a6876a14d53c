// The pointer tool's actions end to end: which events reach which process, with which
// fields, click states and points, and which overlay lines go with them.
#include <gtest/gtest.h>

#include "tests/pointer_support.h"

namespace qh::test {
namespace {

constexpr int SHIFT_OPTION = 0xA0000;

// Every posted event goes to process 501 and names window 42, carries no modifier (even
// though the person holds Shift+Option on these desktops) and shares one group number.
void expectRoutedToWindow42(const std::vector<json>& posts) {
  ASSERT_FALSE(posts.empty());
  const auto group = posts[0]["fields"]["58"];
  EXPECT_GE(group.get<std::int64_t>(), 1);
  EXPECT_LE(group.get<std::int64_t>(), 2147483647);
  for (const auto& post : posts) {
    EXPECT_EQ(post["pid"], 501) << post;
    EXPECT_EQ(post["flags"], 0) << post;
    for (const char* field : {"51", "91", "92"}) EXPECT_EQ(post["fields"][field], 42) << post;
    EXPECT_EQ(post["fields"]["40"], 501) << post;
    EXPECT_EQ(post["fields"]["58"], group) << post;
  }
}

json desktopWithHeldModifiers() {
  auto desktop = defaultDesktop();
  desktop["input"]["flags"] = SHIFT_OPTION;
  return desktop;
}

struct ClickCase {
  const char* name;
  json changes;
  std::vector<std::string> types;
  std::vector<int> clickStates;  // move first
  int button;
  int positionLines;
};

TEST(PointerActions, ClicksPostTheirPressesAndReleases) {
  const std::vector<ClickCase> cases = {
      {"left", json::object(), {"mouseMoved", "leftMouseDown", "leftMouseUp"}, {0, 1, 1}, 0, 5},
      {"left double", {{"double", true}},
       {"mouseMoved", "leftMouseDown", "leftMouseUp", "leftMouseDown", "leftMouseUp"}, {0, 1, 1, 2, 2}, 0, 7},
      {"right", {{"button", "right"}}, {"mouseMoved", "rightMouseDown", "rightMouseUp"}, {0, 1, 1}, 1, 5},
      {"right double", {{"button", "right"}, {"double", true}},
       {"mouseMoved", "rightMouseDown", "rightMouseUp", "rightMouseDown", "rightMouseUp"}, {0, 1, 1, 2, 2}, 1, 7},
      {"\"Right\" is not right", {{"button", "Right"}}, {"mouseMoved", "leftMouseDown", "leftMouseUp"}, {0, 1, 1}, 0, 5},
      {"null double", {{"double", nullptr}}, {"mouseMoved", "leftMouseDown", "leftMouseUp"}, {0, 1, 1}, 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    const auto result = runPointer(box, desktopWithHeldModifiers(), pointerRequest(c.changes));
    EXPECT_EQ(result.status, 0);
    const auto posts = box.journal("post");
    EXPECT_EQ(postTypes(posts), c.types);
    expectRoutedToWindow42(posts);
    for (std::size_t i = 0; i < posts.size() && i < c.clickStates.size(); ++i) {
      EXPECT_EQ(posts[i]["fields"]["1"], c.clickStates[i]) << i;
      EXPECT_EQ(posts[i]["location"], at(100, 200)) << i;
      EXPECT_EQ(posts[i]["button"], i == 0 ? 0 : c.button) << i;
    }
    std::vector<std::string> expectedLines(static_cast<std::size_t>(c.positionLines), "pointer_position");
    expectedLines.push_back("ok");
    EXPECT_EQ(lineKinds(result), expectedLines);
    EXPECT_EQ(lastLine(result), (json{{"ok", true}, {"delivery", "process_event"}, {"background", false},
                                      {"physicalPointerUnchanged", true}}));
  }
}

TEST(PointerActions, MoveIsOneEventAndThreeLines) {
  Sandbox box;
  const auto result = runPointer(box, desktopWithHeldModifiers(), pointerRequest({{"type", "move"}}));
  const auto posts = box.journal("post");
  ASSERT_EQ(postTypes(posts), std::vector<std::string>{"mouseMoved"});
  expectRoutedToWindow42(posts);
  EXPECT_EQ(posts[0]["fields"]["1"], 0);
  EXPECT_EQ(lineKinds(result), (std::vector<std::string>{"pointer_position", "pointer_position", "pointer_position", "ok"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(result.lines[i], (json{{"type", "pointer_position"}, {"x", 100}, {"y", 200}}));
  }
}

TEST(PointerActions, DragMovesInTwelveStepsAndReleasesAtTheEnd) {
  Sandbox box;
  const auto result = runPointer(box, desktopWithHeldModifiers(),
                                 pointerRequest({{"type", "drag"}, {"x", 100}, {"y", 100}, {"x2", 220}, {"y2", 160}}));
  ASSERT_EQ(result.status, 0);
  const auto posts = box.journal("post");
  ASSERT_EQ(posts.size(), 15u);
  expectRoutedToWindow42(posts);
  EXPECT_EQ(posts[0]["type"], "mouseMoved");
  EXPECT_EQ(posts[1]["type"], "leftMouseDown");
  EXPECT_EQ(posts[1]["location"], at(100, 100));
  EXPECT_EQ(posts[1]["fields"]["1"], 1);
  for (int i = 1; i <= 12; ++i) {
    const auto& step = posts[1 + i];
    EXPECT_EQ(step["type"], "leftMouseDragged");
    EXPECT_EQ(step["fields"]["1"], 0);
    EXPECT_EQ(step["button"], 0);
    EXPECT_NEAR(step["location"]["x"].get<double>(), 100 + 10.0 * i, 1e-9);
    EXPECT_NEAR(step["location"]["y"].get<double>(), 100 + 5.0 * i, 1e-9);
  }
  EXPECT_EQ(posts[7]["location"], at(160, 130));  // the sixth step
  EXPECT_EQ(posts[14]["type"], "leftMouseUp");
  EXPECT_EQ(posts[14]["location"], at(220, 160));
  EXPECT_EQ(posts[14]["fields"]["1"], 1);
  std::vector<std::string> expectedLines(17, "pointer_position");
  expectedLines.push_back("ok");
  EXPECT_EQ(lineKinds(result), expectedLines);
  EXPECT_EQ(result.lines[16], (json{{"type", "pointer_position"}, {"x", 220}, {"y", 160}}));
}

TEST(PointerActions, DragWithOnlyX2EndsOnTheStartingRow) {
  Sandbox box;
  runPointer(box, defaultDesktop(), pointerRequest({{"type", "drag"}, {"x2", 160}}));
  const auto posts = box.journal("post");
  ASSERT_FALSE(posts.empty());
  EXPECT_EQ(posts.back()["type"], "leftMouseUp");
  EXPECT_EQ(posts.back()["location"], at(160, 200));
}

TEST(PointerActions, ScrollIsOneLineBasedEventWithNegatedWheels) {
  const std::vector<std::pair<json, json>> cases = {
      {{{"dy", 3}}, json::array({-3, 0})},
      {{{"dx", -2}}, json::array({0, 2})},
      {{{"dx", 100}, {"dy", -100}}, json::array({100, -100})},
      {json::object(), json::array({0, 0})},
  };
  for (const auto& [amounts, wheels] : cases) {
    SCOPED_TRACE(amounts.dump());
    Sandbox box;
    auto request = pointerRequest({{"type", "scroll"}});
    request.update(amounts);
    const auto result = runPointer(box, desktopWithHeldModifiers(), request);
    const auto posts = box.journal("post");
    ASSERT_EQ(postTypes(posts), (std::vector<std::string>{"mouseMoved", "scrollWheel"}));
    expectRoutedToWindow42(posts);
    EXPECT_EQ(posts[1]["wheels"], wheels);
    EXPECT_EQ(posts[1]["units"], 1);
    EXPECT_EQ(posts[1]["location"], at(100, 200));
    EXPECT_FALSE(posts[1]["fields"].contains("1"));
    EXPECT_EQ(lineKinds(result), (std::vector<std::string>{"pointer_position", "pointer_position", "pointer_position", "ok"}));
  }
}

TEST(PointerActions, BackgroundActionWritesNoPositionLine) {
  Sandbox box;
  const auto result = runPointer(box, defaultDesktop(), pointerRequest({{"double", true}, {"background", true}}));
  EXPECT_EQ(postTypes(box.journal("post")).size(), 5u);
  EXPECT_EQ(lineKinds(result), std::vector<std::string>{"ok"});
  EXPECT_EQ(lastLine(result)["background"], true);
  EXPECT_EQ(lastLine(result)["delivery"], "process_event");
}

TEST(PointerActions, PhysicalPointerMovedOrUnreadableIsReported) {
  auto moved = defaultDesktop();
  onTimeline(moved, {{"afterPosts", 1}, {"patch", {{"input", {{"pointer", at(701, 400)}}}}}});
  auto unreadable = defaultDesktop();
  unreadable["input"]["pointer"] = nullptr;
  auto unreadableAfter = defaultDesktop();
  onTimeline(unreadableAfter, {{"afterPosts", 1}, {"patch", {{"input", {{"pointer", nullptr}}}}}});
  for (const auto& desktop : {moved, unreadable, unreadableAfter}) {
    Sandbox box;
    const auto result = runPointer(box, desktop, pointerRequest());
    EXPECT_EQ(lastLine(result)["ok"], true);
    EXPECT_EQ(lastLine(result)["physicalPointerUnchanged"], false);
  }
}

TEST(PointerActions, EventCreationFailureEndsTheAction) {
  struct Case {
    const char* kind;
    json request;
    const char* message;
    std::size_t posts;
  };
  const std::vector<Case> cases = {
      {"mouse", pointerRequest(), "Could not create a pointer event.", 0},
      {"scroll", pointerRequest({{"type", "scroll"}, {"dy", 1}}), "Could not create a scroll event.", 1},
  };
  for (const auto& c : cases) {
    Sandbox box;
    auto desktop = defaultDesktop();
    desktop["events"][c.kind] = false;
    const auto result = runPointer(box, desktop, c.request);
    EXPECT_EQ(result.status, 0);
    ASSERT_GE(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[result.lines.size() - 2], (json{{"type", "pointer_hide"}}));
    EXPECT_EQ(lastLine(result), (json{{"ok", false}, {"code", "failed"}, {"message", c.message}}));
    EXPECT_EQ(box.journal("post").size(), c.posts);
  }
}

TEST(PointerActions, ARightPressLeftHeldIsReleasedBeforeTheFailure) {
  // The release copy of the right press cannot be made once mouse events fail, so this
  // runs the failure after the press instead: the person clicks.
  Sandbox box;
  auto desktop = defaultDesktop();
  onTimeline(desktop, {{"afterPosts", 2}, {"bump", {{"rightMouseDown", 1}}}});
  const auto result = runPointer(box, desktop, pointerRequest({{"button", "right"}}));
  const auto posts = box.journal("post");
  ASSERT_EQ(postTypes(posts), (std::vector<std::string>{"mouseMoved", "rightMouseDown", "rightMouseUp"}));
  EXPECT_EQ(posts[2]["location"], at(100, 200));
  EXPECT_EQ(posts[2]["button"], 1);
  EXPECT_FALSE(posts[2]["fields"].contains("1"));  // a release copy keeps its click state as created
  EXPECT_EQ(posts[2]["fields"]["58"], posts[1]["fields"]["58"]);
  EXPECT_EQ(lineKinds(result).back(), "user_interrupted");
  EXPECT_EQ(result.lines[result.lines.size() - 2], (json{{"type", "pointer_hide"}}));
}

}  // namespace
}  // namespace qh::test
