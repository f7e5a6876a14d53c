// "--computer-status" and "--computer-request-screen" end to end.
#include <gtest/gtest.h>

#include "tests/harness.h"

namespace qh::test {
namespace {

TEST(ComputerStatus, ReportsBothPermissions) {
  for (bool input : {false, true}) {
    for (bool screen : {false, true}) {
      Sandbox box;
      auto desktop = defaultDesktop();
      desktop["system"]["postEventAccess"] = input;
      desktop["system"]["screenCaptureAccess"] = screen;
      const auto result = run({.args = {"--computer-status"}, .input = "ignored", .desktopFile = box.writeDesktop(desktop)});
      EXPECT_EQ(result.status, 0);
      ASSERT_EQ(result.lines.size(), 1u);
      EXPECT_EQ(result.lines[0], (json{{"ok", true}, {"input", input}, {"screen", screen}}));
    }
  }
}

// Neither mode reads standard input: each answers while the host still holds it open.
TEST(PermissionModes, AnswerWithStandardInputOpen) {
  for (const char* mode : {"--computer-status", "--computer-request-screen"}) {
    SCOPED_TRACE(mode);
    Sandbox box;
    Process process({.args = {mode}, .desktopFile = box.writeDesktop(defaultDesktop())});
    const auto line = process.nextLine(10);
    ASSERT_TRUE(line);
    EXPECT_EQ((*line)["ok"], true);
    const auto result = process.wait(10);  // ends without its input being closed
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 0);
  }
}

TEST(RequestScreen, AnswerDependsOnTheSystemVersion) {
  struct Case {
    const char* version;
    bool requestAnswer, contentDelivered;
    bool granted;
    bool asksTheSystem;  // the system's own request rather than listing shareable content
  };
  const Case cases[] = {
      {"14.6", true, false, true, true},
      {"14.99.9", false, true, false, true},
      {"12.0", true, true, true, true},
      {"15.0", false, true, true, false},
      {"15.0.0", true, false, false, false},
      {"15.1", false, true, true, false},
      {"15.1", true, false, false, false},
      {"26.0", true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.contentDelivered ? " delivered" : " not delivered"));
    Sandbox box;
    auto desktop = defaultDesktop();
    desktop["system"]["version"] = c.version;
    desktop["system"]["requestScreenAccess"] = c.requestAnswer;
    desktop["system"]["shareableContent"] = c.contentDelivered;
    const auto result = run({.args = {"--computer-request-screen"}, .desktopFile = box.writeDesktop(desktop)});
    EXPECT_EQ(result.status, 0);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_EQ(result.lines[0], (json{{"ok", true}, {"granted", c.granted}}));
    EXPECT_EQ(box.journal("requestScreenCaptureAccess").size(), c.asksTheSystem ? 1u : 0u);
    EXPECT_EQ(box.journal("shareableContent").size(), c.asksTheSystem ? 0u : 1u);
  }
}

}  // namespace
}  // namespace qh::test
