// Loading the simulated desktop: a bad desktop file is a clear error, never an empty desktop.
#include <gtest/gtest.h>

#include "tests/harness.h"

namespace qh::test {
namespace {

// A desktop whose one timeline entry patches in objects nested `levels` deep; the file
// nests three levels more (the desktop, "timeline" and the entry).
std::string deeplyPatchedDesktop(int levels) {
  std::string patch;
  for (int i = 0; i < levels; ++i) patch += R"({"n":)";
  patch += "0";
  patch.append(static_cast<std::size_t>(levels), '}');
  return R"({"timeline": [{"atMs": 0, "patch": )" + patch + "}]}";
}

TEST(DesktopFile, BadFilesEndTheProcessWithAMessage) {
  Sandbox box;
  box.writeFile("broken.json", "{\"apps\": [");
  box.writeFile("array.json", "[]");
  box.writeFile("timeline.json", R"({"timeline": [{"atMs": 5, "signal": "TREM"}]})");
  box.writeFile("nul.json", std::string("{}") + '\0' + "GARBAGE");
  const struct {
    std::string file;
    std::string says;
  } cases[] = {
      {box.path("missing.json"), "cannot be opened: No such file or directory"},
      {box.dir(), "cannot be read: Is a directory"},
      {box.path("broken.json"), "is not valid JSON"},
      {box.path("nul.json"), "is not valid JSON"},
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

TEST(DesktopFile, DeepNestingEndsEveryModeAsABadFile) {
  Sandbox box;
  box.writeFile("deep.json", deeplyPatchedDesktop(70000));
  const std::string says = "simulated desktop " + box.path("deep.json") + ": nests deeper than 64 levels";
  {
    SCOPED_TRACE("watcher");
    Process watcher({.args = {"--lock", box.path("lock")}, .desktopFile = box.path("deep.json")});
    const auto result = watcher.wait(10);
    EXPECT_EQ(result.status, 78);
    EXPECT_NE(result.err.find(says), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  const struct {
    const char* mode;
    std::string input;
  } tools[] = {
      {"--computer-status", ""},
      {"--computer-point", R"({"x":100,"y":200})"},
      {"--computer-input", R"({"type":"type","targetBundleId":"com.example.notes","text":"a"})"},
  };
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool.mode);
    const auto result = run({.args = {tool.mode}, .input = tool.input, .desktopFile = box.path("deep.json")});
    EXPECT_EQ(result.status, 78);
    EXPECT_NE(result.err.find(says), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST(DesktopFile, NestingUpToSixtyFourLevelsIsRead) {
  Sandbox box;
  box.writeFile("64.json", deeplyPatchedDesktop(61));
  box.writeFile("65.json", deeplyPatchedDesktop(62));
  const auto fits = run({.args = {"--computer-status"}, .desktopFile = box.path("64.json")});
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(lastLine(fits)["ok"], true);
  const auto deeper = run({.args = {"--computer-status"}, .desktopFile = box.path("65.json")});
  EXPECT_EQ(deeper.status, 78);
  EXPECT_NE(deeper.err.find("simulated desktop " + box.path("65.json") + ": nests deeper than 64 levels"),
            std::string::npos)
      << deeper.err;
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
