// Choosing the mode from the command line, and the watcher's usage error.
#include <gtest/gtest.h>

#include "tests/harness.h"

namespace qh::test {
namespace {

const json USAGE = {{"type", "error"}, {"reason", "usage"}, {"detail", "--lock <path> is required"}};

TEST(Dispatch, UsageErrorWithoutLockPath) {
  const std::vector<std::vector<std::string>> cases = {
      {},                                  // no arguments at all
      {"--lock"},                          // "--lock" as the last argument
      {"--label", "x", "--lock"},
      {"--computer-pointerX"},             // only begins like a mode option
      {"--computer-point-overlay"},
      {"--SELFTEST"},
      {"--run-disclaimed-now", "/bin/true"},
  };
  for (const auto& args : cases) {
    const auto result = run({.args = args});
    SCOPED_TRACE(json(args).dump());
    EXPECT_EQ(result.status, 64);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0], USAGE);
    EXPECT_EQ(result.err, "");  // the usage error goes to standard output
  }
}

// The lock path and label the watcher took, from its "owner" line and its lock file.
struct WatcherStart {
  json owner;
  std::optional<std::string> lockContent;
};

WatcherStart startWatcher(Sandbox& box, std::vector<std::string> args) {
  Process watcher({.args = args, .desktopFile = box.writeDesktop(defaultDesktop())});
  WatcherStart start;
  start.owner = watcher.nextLine().value_or(json());
  watcher.closeInput();
  watcher.wait();
  return start;
}

TEST(Dispatch, OptionSearchStartsAtTheFirstArgument) {
  Sandbox box;
  const auto lock = box.path("lock");
  // "--lock" first matches no mode, so the watcher runs with that path.
  auto start = startWatcher(box, {"--lock", lock});
  EXPECT_EQ(start.owner["type"], "owner");
  EXPECT_EQ(start.owner["label"], "quillaven");
  EXPECT_TRUE(box.readFile(lock).has_value());
}

TEST(Dispatch, LabelMayBeTheWordLock) {
  Sandbox box;
  const auto lock = box.path("lock");
  auto start = startWatcher(box, {"--label", "--lock", lock});
  // The first "--lock" is the label's value; its successor is the lock path.
  EXPECT_EQ(start.owner["type"], "owner");
  EXPECT_EQ(start.owner["label"], "--lock");
  EXPECT_EQ(json::parse(box.readFile(lock).value())["label"], "--lock");
}

TEST(Dispatch, FirstLockOptionWins) {
  Sandbox box;
  auto start = startWatcher(box, {"x", "--lock", box.path("first"), "--lock", box.path("second")});
  EXPECT_EQ(start.owner["type"], "owner");
  EXPECT_TRUE(box.readFile("first").has_value());
  EXPECT_FALSE(box.readFile("second").has_value());
}

TEST(Dispatch, ModeOptionCountsOnlyFirst) {
  Sandbox box;
  // "--selftest" and "--run-disclaimed" later on are ignored options of the watcher.
  auto start = startWatcher(box, {"--lock", box.path("lock"), "--selftest", "--run-disclaimed"});
  EXPECT_EQ(start.owner["type"], "owner");
}

}  // namespace
}  // namespace qh::test
