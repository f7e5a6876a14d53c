// A person at every step: something a person does (a click, a key press, a held button,
// secure text entry, another app brought to the front) lands right before each guard
// check of a click and of a drag, and right before each stroke of a typed text. The tool
// must stop there with the code that names the cause, send nothing more than the release
// of a press it holds, and never send a key to another app.
#include <gtest/gtest.h>

#include "tests/pointer_support.h"

namespace qh::test {
namespace {

constexpr int OTHER_APP = 600;

// Each guard check, and each stroke of the keyboard tool, looks at the front app exactly
// once; a timeline entry due before the Nth look lands before the Nth check.
json withEntryBeforeLook(int look, const json& action) {
  auto desktop = defaultDesktop();
  desktop["apps"].push_back({{"pid", OTHER_APP}, {"bundleId", "com.example.other"}});
  json entry = action;
  entry["beforeFrontmostRead"] = look;
  onTimeline(desktop, entry);
  return desktop;
}

struct Interruption {
  const char* name;
  json action;
  const char* code;
};

const Interruption INTERRUPTIONS[] = {
    {"click", {{"bump", {{"leftMouseDown", 1}}}}, "user_interrupted"},
    {"key press", {{"bump", {{"keyDown", 1}}}}, "user_interrupted"},
    {"held button", {{"patch", {{"input", {{"buttons", {{"left", true}}}}}}}}, "user_interrupted"},
    {"secure input", {{"patch", {{"input", {{"secureInput", true}}}}}}, "user_interrupted"},
    {"another app in front", {{"patch", {{"frontmost", OTHER_APP}}}}, "app_changed"},
};

struct PointerFlow {
  const char* name;
  json request;
  std::vector<std::string> posts;  // what the whole action posts
  int checks;                      // guard checks: after validation, then one per event
};

std::vector<std::string> dragPosts() {
  std::vector<std::string> posts = {"mouseMoved", "leftMouseDown"};
  posts.insert(posts.end(), 12, "leftMouseDragged");
  posts.push_back("leftMouseUp");
  return posts;
}

const PointerFlow POINTER_FLOWS[] = {
    {"click", pointerRequest(), {"mouseMoved", "leftMouseDown", "leftMouseUp"}, 4},
    {"drag", pointerRequest({{"type", "drag"}, {"x", 100}, {"y", 100}, {"x2", 220}, {"y2", 160}}), dragPosts(), 16},
};

// What may reach the app when check `check` fails: the events before it, and the release
// of a press still held.
std::vector<std::string> expectedPosts(const PointerFlow& flow, int check) {
  const auto before = static_cast<std::size_t>(std::max(0, check - 2));
  std::vector<std::string> posts(flow.posts.begin(), flow.posts.begin() + static_cast<std::ptrdiff_t>(before));
  if (!posts.empty() && (posts.back() == "leftMouseDown" || posts.back() == "leftMouseDragged"))
    posts.push_back("leftMouseUp");
  return posts;
}

TEST(InterruptionSweep, PointerStopsAtEveryGuardCheckWithTheRightCode) {
  for (const auto& flow : POINTER_FLOWS) {
    for (const auto& interruption : INTERRUPTIONS) {
      for (int check = 1; check <= flow.checks; ++check) {
        const auto context = std::string(interruption.name) + " before check " + std::to_string(check) + " of a " + flow.name;
        Sandbox box;
        const auto result = runPointer(box, withEntryBeforeLook(check, interruption.action), flow.request);
        EXPECT_EQ(result.status, 0) << context;
        ASSERT_GE(result.lines.size(), 2u) << context << "\n" << result.out;
        EXPECT_EQ(result.lines[result.lines.size() - 2], (json{{"type", "pointer_hide"}})) << context;
        EXPECT_EQ(lastLine(result)["ok"], false) << context;
        EXPECT_EQ(lastLine(result)["code"], interruption.code) << context;
        const auto posts = box.journal("post");
        EXPECT_EQ(postTypes(posts), expectedPosts(flow, check)) << context;
        for (const auto& post : posts) EXPECT_EQ(post["pid"], 501) << context;
        // A release sent because the action stopped lands where the button last was.
        if (posts.size() >= 2 && posts.back()["type"] == "leftMouseUp") {
          EXPECT_EQ(posts.back()["location"], posts[posts.size() - 2]["location"]) << context;
        }
      }
    }
  }
}

TEST(InterruptionSweep, TypingStopsBeforeTheStrokeThatWouldReachAnotherApp) {
  const std::string text = "Hi there";
  const json request = {{"type", "type"}, {"text", text}, {"targetBundleId", "com.example.notes"}};
  for (int stroke = 1; stroke <= static_cast<int>(text.size()); ++stroke) {
    const auto context = "another app in front before stroke " + std::to_string(stroke);
    Sandbox box;
    const auto desktop = withEntryBeforeLook(stroke, {{"patch", {{"frontmost", OTHER_APP}}}});
    const auto result =
        run({.args = {"--computer-input"}, .input = request.dump(), .desktopFile = box.writeDesktop(desktop)});
    EXPECT_EQ(result.status, 0) << context;
    ASSERT_EQ(result.lines.size(), 1u) << context << "\n" << result.out;
    EXPECT_EQ(result.lines[0], (json{{"ok", false},
                                     {"code", "app_changed"},
                                     {"message", "The app in front changed. No further keys were sent; reopen the "
                                                 "intended app and retry."}}))
        << context;
    const auto posts = box.journal("post");
    // "H" is Shift and a key: still one stroke, one key-down and one key-up.
    EXPECT_EQ(posts.size(), static_cast<std::size_t>(2 * (stroke - 1))) << context;
    for (const auto& post : posts) EXPECT_EQ(post["pid"], 501) << context;
  }
}

}  // namespace
}  // namespace qh::test
