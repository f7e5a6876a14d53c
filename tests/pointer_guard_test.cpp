// The pointer tool's guard end to end: a person's input, a changed target, the host
// going away and SIGTERM each stop the action, releasing any press it still holds.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/pointer_support.h"

namespace qh::test {
namespace {

const json DRAG = pointerRequest({{"type", "drag"}, {"x", 100}, {"y", 100}, {"x2", 220}, {"y2", 160}});

json window42(double x = 10, bool onScreen = true, int pid = 501) {
  return {{"id", 42}, {"pid", pid}, {"layer", 0}, {"onScreen", onScreen},
          {"bounds", {{"x", x}, {"y", 40}, {"width", 230}, {"height", 408}}}};
}

// Adds com.example.mail (process 600) in front with a window of its own.
json mailInFront(json desktop = defaultDesktop()) {
  desktop["apps"].push_back({{"pid", 600}, {"bundleId", "com.example.mail"}});
  desktop["windows"].insert(desktop["windows"].begin(),
                            json{{"id", 60}, {"pid", 600}, {"bounds", {{"x", 0}, {"y", 0}, {"width", 800}, {"height", 600}}}});
  desktop["frontmost"] = 600;
  return desktop;
}

void expectFailure(const Result& result, const std::string& code) {
  EXPECT_EQ(result.status, 0);
  ASSERT_GE(result.lines.size(), 2u) << result.out;
  EXPECT_EQ(result.lines[result.lines.size() - 2], (json{{"type", "pointer_hide"}}));
  EXPECT_EQ(lastLine(result)["ok"], false);
  EXPECT_EQ(lastLine(result)["code"], code) << result.out;
  EXPECT_EQ(lastLine(result).size(), 3u);
}

TEST(PointerGuard, PersonClickingMidDragGetsTheReleaseAtTheLastStep) {
  Sandbox box;
  auto desktop = defaultDesktop();
  onTimeline(desktop, {{"afterPosts", 5}, {"bump", {{"leftMouseDown", 1}}}});  // after the third step
  const auto result = runPointer(box, desktop, DRAG);
  expectFailure(result, "user_interrupted");
  EXPECT_EQ(lastLine(result)["message"],
            "The person is using the computer. The Quillaven pointer stopped; wait for them before continuing.");
  const auto posts = box.journal("post");
  ASSERT_EQ(postTypes(posts), (std::vector<std::string>{"mouseMoved", "leftMouseDown", "leftMouseDragged",
                                                        "leftMouseDragged", "leftMouseDragged", "leftMouseUp"}));
  EXPECT_EQ(posts[5]["location"], at(130, 115));
  EXPECT_EQ(posts[5]["pid"], 501);
  EXPECT_EQ(posts[5]["fields"]["58"], posts[4]["fields"]["58"]);
}

TEST(PointerGuard, KeyPressBeforeThePressStopsTheClick) {
  Sandbox box;
  auto desktop = defaultDesktop();
  onTimeline(desktop, {{"afterPosts", 1}, {"bump", {{"keyDown", 1}}}});
  const auto result = runPointer(box, desktop, pointerRequest());
  expectFailure(result, "user_interrupted");
  EXPECT_EQ(postTypes(box.journal("post")), std::vector<std::string>{"mouseMoved"});
}

TEST(PointerGuard, PersonInterferingFromTheStart) {
  const std::vector<std::pair<const char*, json>> cases = {
      {"left button held", {{"buttons", {{"left", true}}}}},
      {"centre button held", {{"buttons", {{"center", true}}}}},
      {"secure input", {{"secureInput", true}}},
  };
  for (const auto& [name, input] : cases) {
    SCOPED_TRACE(name);
    Sandbox box;
    auto desktop = defaultDesktop();
    desktop["input"].merge_patch(input);
    expectFailure(runPointer(box, desktop, pointerRequest()), "user_interrupted");
    EXPECT_TRUE(box.journal("post").empty());
  }
}

TEST(PointerGuard, CountersNearTheirWrapDoNotInterrupt) {
  Sandbox box;
  auto desktop = defaultDesktop();
  for (auto& [name, value] : desktop["input"]["counters"].items()) value = 4294967295u;
  EXPECT_EQ(lastLine(runPointer(box, desktop, pointerRequest()))["ok"], true);
}

TEST(PointerGuard, ChangedTargetIsReportedAsAppChanged) {
  auto relaunched = defaultDesktop();
  relaunched["apps"] = json::array({{{"pid", 501}, {"bundleId", "com.example.notes"}, {"terminated", true}},
                                    {{"pid", 777}, {"bundleId", "com.example.notes"}}});
  relaunched["frontmost"] = 777;
  relaunched["windows"] = json::array({window42(10, true, 777)});
  const std::vector<std::pair<const char*, json>> cases = {
      {"moved by half a point", {{"windows", json::array({window42(10.5)})}}},
      {"minimised", {{"windows", json::array({window42(10, false)})}}},
      {"closed", {{"windows", json::array()}}},
      {"relaunched under another process", relaunched},
      {"another app in front", mailInFront()},
      {"no app in front", {{"frontmost", nullptr}}},
      {"no window list", {{"system", {{"windowListAvailable", false}}}}},
  };
  for (const auto& [name, patch] : cases) {
    SCOPED_TRACE(name);
    Sandbox box;
    auto desktop = defaultDesktop();
    onTimeline(desktop, {{"afterPosts", 1}, {"patch", patch}});
    const auto result = runPointer(box, desktop, pointerRequest());
    expectFailure(result, "app_changed");
    EXPECT_EQ(lastLine(result)["message"],
              "The captured window moved or focus changed. Take a fresh screenshot before continuing.");
    EXPECT_EQ(postTypes(box.journal("post")), std::vector<std::string>{"mouseMoved"});
  }
}

TEST(PointerGuard, HeldButtonWinsOverAMovedWindow) {
  Sandbox box;
  auto desktop = defaultDesktop();
  desktop["windows"] = json::array({window42(11)});
  desktop["input"]["buttons"]["left"] = true;
  expectFailure(runPointer(box, desktop, pointerRequest()), "user_interrupted");
}

TEST(PointerGuard, BackgroundActionIgnoresTypingInAnotherApp) {
  Sandbox box;
  auto desktop = mailInFront();
  desktop["input"]["secureInput"] = true;
  onTimeline(desktop, {{"afterPosts", 1}, {"bump", {{"keyDown", 1}}}});
  onTimeline(desktop, {{"afterPosts", 3}, {"bump", {{"leftMouseDown", 1}}}});
  const auto result = runPointer(box, desktop, pointerRequest({{"background", true}, {"double", true}}));
  EXPECT_EQ(lineKinds(result), std::vector<std::string>{"ok"});
  EXPECT_EQ(lastLine(result)["background"], true);
  const auto posts = box.journal("post");
  EXPECT_EQ(posts.size(), 5u);
  for (const auto& post : posts) EXPECT_EQ(post["pid"], 501);
}

TEST(PointerGuard, BackgroundTargetComingToTheFrontWatchesInputFromThen) {
  Sandbox box;
  auto desktop = mailInFront();
  onTimeline(desktop, {{"afterPosts", 1}, {"bump", {{"keyDown", 1}}}});  // typed in the mail app
  onTimeline(desktop, {{"afterPosts", 2}, {"patch", {{"frontmost", 501}}}});
  onTimeline(desktop, {{"afterPosts", 4}, {"bump", {{"keyDown", 1}}}});  // typed in the target
  auto request = DRAG;
  request["background"] = true;
  const auto result = runPointer(box, desktop, request);
  expectFailure(result, "user_interrupted");
  const auto posts = box.journal("post");
  ASSERT_EQ(posts.size(), 5u);  // move, press, two steps, then the release
  EXPECT_EQ(posts[4]["type"], "leftMouseUp");
  EXPECT_EQ(posts[4]["location"], at(120, 110));
  // Background: no position line, only the hide line and the failure.
  EXPECT_EQ(lineKinds(result), (std::vector<std::string>{"pointer_hide", "user_interrupted"}));
}

TEST(PointerGuard, SigtermDuringADoubleClickReleasesAndCancels) {
  Sandbox box;
  auto desktop = defaultDesktop();
  onTimeline(desktop, {{"afterPosts", 2}, {"signal", "TERM"}});  // right after the first press
  const auto result = runPointer(box, desktop, pointerRequest({{"double", true}}));
  EXPECT_FALSE(result.killedBySignal);
  expectFailure(result, "cancelled");
  EXPECT_EQ(lastLine(result)["message"], "The pointer action stopped. Check the app before retrying.");
  const auto posts = box.journal("post");
  ASSERT_EQ(postTypes(posts), (std::vector<std::string>{"mouseMoved", "leftMouseDown", "leftMouseUp"}));
  EXPECT_EQ(posts[2]["location"], at(100, 200));
}

TEST(PointerGuard, SigtermBeforeCancellationIsArmedKillsSilently) {
  Sandbox box;
  auto desktop = defaultDesktop();
  onTimeline(desktop, {{"atMs", 0}, {"signal", "TERM"}});
  const auto result = runPointer(box, desktop, pointerRequest());
  EXPECT_TRUE(result.killedBySignal);
  EXPECT_EQ(result.status, 128 + SIGTERM);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(box.journal("post").empty());
}

TEST(PointerGuard, HostEndingMidDragStopsAfterTheRelease) {
  Sandbox box;
  const auto desktopFile = box.writeDesktop(defaultDesktop());
  box.writeFile("request.json", DRAG.dump());
  // The shell starts the tool, waits for its first drag step and exits, so the tool is
  // handed to another parent in the middle of the drag.
  const std::string script = "\"$1\" --computer-pointer < \"$2\" & "
                             "while ! grep -q leftMouseDragged \"$3\" 2>/dev/null; do sleep 0.005; done; exit 0";
  const auto result = run({.args = {"-c", script, "sh", binary(), box.path("request.json"), box.path("journal.jsonl")},
                           .desktopFile = desktopFile,
                           .program = "/bin/sh"});
  expectFailure(result, "user_interrupted");
  const auto posts = box.journal("post");
  ASSERT_GE(posts.size(), 4u);
  EXPECT_LT(posts.size(), 15u);
  EXPECT_EQ(posts.back()["type"], "leftMouseUp");
  EXPECT_EQ(posts.back()["location"], posts[posts.size() - 2]["location"]);
}

}  // namespace
}  // namespace qh::test
