// Signals that would end the keyboard and pointer tools by their default action: typing
// stops between two strokes, with no key left down, and then ends by that very signal; a
// signal the host started the tool with ignored is left ignored, and the action finishes.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/harness.h"
#include "tests/pointer_support.h"

namespace qh::test {
namespace {

constexpr int STROKES = 3;  // "abc": a key-down and a key-up each

json typingRequest() { return {{"type", "type"}, {"targetBundleId", "com.example.notes"}, {"text", "abc"}}; }

// Every key-down is followed by its own key-up before anything else is posted.
void expectNoKeyDown(const std::vector<json>& posts, const std::string& context) {
  ASSERT_EQ(posts.size() % 2, 0u) << context;
  for (std::size_t i = 0; i < posts.size(); i += 2) {
    EXPECT_EQ(posts[i]["type"], "keyDown") << context;
    EXPECT_EQ(posts[i + 1]["type"], "keyUp") << context;
    EXPECT_EQ(posts[i]["keyCode"], posts[i + 1]["keyCode"]) << context;
  }
}

TEST(EndingSignals, MidTypingEndTheToolBySignalWithNoKeyDown) {
  const struct {
    const char* name;
    int signal;
  } signals[] = {{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}};
  for (const auto& [name, signal] : signals) {
    for (int n = 1; n <= 2 * STROKES; ++n) {
      const auto context = std::string(name) + " after post " + std::to_string(n);
      Sandbox box;
      auto desktop = defaultDesktop();
      onTimeline(desktop, {{"afterPosts", n}, {"signal", signal}});
      const auto result =
          run({.args = {"--computer-input"}, .input = typingRequest().dump(), .desktopFile = box.writeDesktop(desktop)});
      const auto posts = box.journal("post");
      expectNoKeyDown(posts, context);
      if (n > 2 * (STROKES - 1)) {
        // During the last stroke: no check before another stroke follows, and the typing
        // is done.
        EXPECT_EQ(result.status, 0) << context;
        EXPECT_EQ(result.lines, std::vector<json>{json({{"ok", true}})}) << context;
        continue;
      }
      EXPECT_TRUE(result.killedBySignal) << context;
      EXPECT_EQ(result.status, 128 + signal) << context;
      EXPECT_EQ(result.out, "") << context;
      EXPECT_EQ(posts.size(), static_cast<std::size_t>(n + n % 2)) << context;  // the stroke under way ends
    }
  }
}

// nohup starts the tool with SIGHUP ignored: a hang-up then ends neither tool.
TEST(EndingSignals, HangUpIgnoredByTheHostLetsTheActionFinish) {
  const struct {
    const char* name;
    const char* mode;
    json request;
    std::size_t posts;
    json answer;
  } cases[] = {
      {"drag", "--computer-pointer",
       pointerRequest({{"type", "drag"}, {"x", 100}, {"y", 100}, {"x2", 220}, {"y2", 160}}), 15,
       {{"ok", true}, {"delivery", "process_event"}, {"background", false}, {"physicalPointerUnchanged", true}}},
      {"typing", "--computer-input", typingRequest(), 2 * STROKES, {{"ok", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    auto desktop = defaultDesktop();
    onTimeline(desktop, {{"afterPosts", 2}, {"signal", "HUP"}});  // the button or the first key down
    const auto result = run({.args = {binary(), c.mode},
                             .input = c.request.dump(),
                             .desktopFile = box.writeDesktop(desktop),
                             .program = "/usr/bin/nohup"});
    EXPECT_FALSE(result.killedBySignal);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(lastLine(result), c.answer) << result.out << result.err;
    EXPECT_EQ(box.journal("post").size(), c.posts);
  }
}

}  // namespace
}  // namespace qh::test
