// "--selftest" end to end: the fixed catalogue, one line per case, in order.
#include <gtest/gtest.h>

#include "tests/harness.h"

namespace qh::test {
namespace {

TEST(SelfTestMode, AllTwentySixCasesPass) {
  // No desktop file, no lock, no input: further arguments are ignored.
  const auto result = run({.args = {"--selftest", "--lock", "/nonexistent/x", "extra"}});
  EXPECT_EQ(result.status, 0);
  ASSERT_EQ(result.lines.size(), 26u);
  for (std::size_t i = 0; i < result.lines.size(); ++i) {
    const auto& line = result.lines[i];
    SCOPED_TRACE(line.dump());
    EXPECT_EQ(line["type"], "selftest");
    EXPECT_EQ(line["ok"], true);
    // Only chord lines carry the counts.
    EXPECT_EQ(line.contains("fires"), i < 20);
    EXPECT_EQ(line.contains("expected"), i < 20);
    if (i < 20) {
      EXPECT_EQ(line["fires"], line["expected"]);
    }
  }
  EXPECT_EQ(result.lines[0]["case"], "shift then option tap");
  EXPECT_EQ(result.lines[20]["case"], "capture skips sharing indicator");
  EXPECT_EQ(result.lines[24]["case"], "click targets captured AppKit window");
  EXPECT_EQ(result.lines[25]["case"], "scroll targets captured AppKit window");
}

TEST(SelfTestMode, IsOnlyTheFirstArgument) {
  Sandbox box;
  Process watcher({.args = {"--lock", box.path("lock"), "--selftest"}, .desktopFile = box.writeDesktop(defaultDesktop())});
  EXPECT_EQ(watcher.nextLine().value_or(json())["type"], "owner");
}

}  // namespace
}  // namespace qh::test
