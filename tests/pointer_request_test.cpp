// The pointer tool's request handling end to end: every invalid request is answered with
// the hide line and one failure, before anything reaches the desktop.
#include <gtest/gtest.h>

#include "tests/pointer_support.h"

namespace qh::test {
namespace {

const char* const STALE = "Take a fresh screenshot before using the Quillaven pointer.";
const char* const OUTSIDE = "The pointer must stay inside the captured window.";

// The request's text with one piece replaced (for numbers JSON values cannot hold).
std::string withText(const json& request, const std::string& from, const std::string& to) {
  auto text = request.dump();
  text.replace(text.find(from), from.size(), to);
  return text;
}

json withoutPostAccess() {
  auto desktop = defaultDesktop();
  desktop["system"]["postEventAccess"] = false;
  return desktop;
}

TEST(PointerRequest, InvalidRequestsFailBeforeAnyEvent) {
  const std::vector<std::pair<std::string, const char*>> cases = {
      {"", STALE},
      {"not json", STALE},
      {"[1]", STALE},
      {pointerRequest({{"type", "Click"}}).dump(), STALE},
      {pointerRequest({{"targetPid", 0}}).dump(), STALE},
      {pointerRequest({{"targetPid", 3000000000LL}}).dump(), STALE},
      {pointerRequest({{"windowId", 0}}).dump(), STALE},
      {pointerRequest({{"windowId", 4294967296LL}}).dump(), STALE},
      {pointerRequest({{"windowId", -1}}).dump(), STALE},
      {pointerRequest({{"dx", 1.5}, {"type", "scroll"}}).dump(), STALE},
      {pointerRequest({{"dx", 101}}).dump(), STALE},
      {pointerRequest({{"x", 240}}).dump(), STALE},  // the maximum edge is outside
      {withText(pointerRequest(), "\"x\":100", "\"x\":1e999"), STALE},
      {pointerRequest({{"type", "drag"}, {"y2", 448}}).dump(), OUTSIDE},
  };
  for (const auto& [input, message] : cases) {
    SCOPED_TRACE(input);
    for (const auto& desktop : {defaultDesktop(), withoutPostAccess()}) {
      Sandbox box;
      const auto result = run({.args = {"--computer-pointer"}, .input = input, .desktopFile = box.writeDesktop(desktop)});
      EXPECT_EQ(result.status, 0);
      ASSERT_EQ(result.lines.size(), 2u) << result.out;
      EXPECT_EQ(result.lines[0], (json{{"type", "pointer_hide"}}));
      EXPECT_EQ(result.lines[1], (json{{"ok", false}, {"code", "invalid_request"}, {"message", message}}));
      EXPECT_TRUE(box.journal().empty());
    }
  }
}

TEST(PointerRequest, ValidRequestWithoutPermissionAsksForAccessibility) {
  Sandbox box;
  const auto result = runPointer(box, withoutPostAccess(), pointerRequest());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.lines, (std::vector<json>{{{"type", "pointer_hide"}},
                                             {{"ok", false},
                                              {"code", "accessibility_permission"},
                                              {"message", "Enable Accessibility for the running Quillaven app, then retry."}}}));
  EXPECT_TRUE(box.journal("post").empty());
}

TEST(PointerRequest, UnknownKeysAndNullOptionalsAreAccepted) {
  Sandbox box;
  const auto result = runPointer(box, defaultDesktop(),
                                 pointerRequest({{"extra", {{"nested", true}}}, {"background", false}, {"x2", nullptr}}));
  EXPECT_EQ(lastLine(result)["ok"], true);
  EXPECT_EQ(lastLine(result)["background"], false);
}

}  // namespace
}  // namespace qh::test
