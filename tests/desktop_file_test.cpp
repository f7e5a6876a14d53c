// Loading the simulated desktop: a bad desktop file is a clear error, never an empty desktop.
#include <gtest/gtest.h>

#include "tests/harness.h"

namespace qh::test {
namespace {

TEST(DesktopFile, BadFilesEndTheProcessWithAMessage) {
  Sandbox box;
  box.writeFile("broken.json", "{\"apps\": [");
  box.writeFile("array.json", "[]");
  box.writeFile("timeline.json", R"({"timeline": [{"atMs": 5, "signal": "TREM"}]})");
  const struct {
    std::string file;
    std::string says;
  } cases[] = {
      {box.path("missing.json"), "cannot be opened: No such file or directory"},
      {box.dir(), "cannot be read: Is a directory"},
      {box.path("broken.json"), "is not valid JSON"},
      {box.path("array.json"), "the desktop must be a JSON object"},
      {box.path("timeline.json"), "timeline[0]: unknown \"signal\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Standard input stays open, so only the bad desktop can end the watcher.
    Process watcher({.args = {"--lock", box.path("lock")}, .desktopFile = c.file});
    const auto result = watcher.wait(10);
    EXPECT_EQ(result.status, 78);
    EXPECT_NE(result.err.find("simulated desktop " + c.file + ": " + c.says), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(DesktopFile, TimelineSignalReachesTheProcess) {
  Sandbox box;
  auto desktop = defaultDesktop();
  desktop["timeline"] = json::array({{{"atMs", 50}, {"signal", "TERM"}}});
  Process watcher({.args = {"--lock", box.path("lock")}, .desktopFile = box.writeDesktop(desktop)});
  const auto result = watcher.wait(10);  // the watcher keeps SIGTERM's default action
  EXPECT_TRUE(result.killedBySignal);
  EXPECT_EQ(result.status, 128 + SIGTERM);
}

}  // namespace
}  // namespace qh::test
