// Accessibility on a real X server with the desktop's accessibility bus: a GTK dialog's
// button pressed with no mouse event, text put into a GTK entry behind another window, an
// app that has stopped answering, and the window answers without a bus.
#include <gtest/gtest.h>

#include "tests/x11/x_accessibility_bus.h"
#include "tests/x11/x_programs.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace qh::test {
namespace {

// Posting events is the gate of both tools: a build that does not offer it answers every
// request with this code, before any accessibility call.
constexpr const char* NO_POST_EVENTS = "accessibility_permission";

// The exit status of a child of the session, waiting up to `seconds`; -1 if it still runs.
int exitStatusOf(pid_t pid, double seconds = 20) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A zenity dialog that has joined the accessibility bus, and its window.
struct Dialog {
  pid_t pid = 0;
  Window window = 0;
};

Dialog startDialog(XSession& session, AccessibilityBus& bus, const std::vector<std::string>& argv) {
  Dialog dialog;
  dialog.pid = session.start(argv);
  dialog.window = session.waitForWindow(dialog.pid);
  EXPECT_NE(dialog.window, 0u);
  EXPECT_TRUE(bus.waitForApplications(1));
  return dialog;
}

json capturedWindow(const XSession& session, const AccessibilityBus& bus, bool background) {
  const auto request = json({{"display", {{"x", 0}, {"y", 0}, {"width", 1600}, {"height", 1000}}},
                             {"bundleId", "Zenity"},
                             {"maxEdge", 200},
                             {"background", background}});
  const auto line = lastLine(runWithBus(session, bus, "--computer-capture", request.dump()));
  EXPECT_EQ(line.value("ok", false), true) << line;
  return line;
}

// A left click at `fromRight`, `fromBottom` points from the captured window's bottom right.
json clickRequest(const json& captured, double fromRight, double fromBottom, bool background) {
  const auto& bounds = captured["bounds"];
  return {{"type", "click"},
          {"targetBundleId", "Zenity"},
          {"targetPid", captured["targetPid"]},
          {"windowId", captured["windowId"]},
          {"windowBounds", bounds},
          {"x", bounds["x"].get<double>() + bounds["width"].get<double>() - fromRight},
          {"y", bounds["y"].get<double>() + bounds["height"].get<double>() - fromBottom},
          {"background", background}};
}

json typeInBackground(const std::string& text) {
  return {{"type", "type"}, {"targetBundleId", "Zenity"}, {"text", text}, {"background", true}};
}

struct PressCase {
  const char* button;
  double fromRight;  // the dialog puts "No" left of "Yes" along its bottom edge
  int exitStatus;    // zenity's answer: 0 for "Yes", 1 for "No"
};

class X11AccessibilityPress : public testing::TestWithParam<PressCase> {};

TEST_P(X11AccessibilityPress, DialogButtonPressedWithoutMouseEvent) {
  XSession session;
  AccessibilityBus bus(session);
  const auto dialog = startDialog(session, bus, {"zenity", "--question", "--text", "Proceed?"});
  ASSERT_TRUE(session.waitUntilActive(dialog.window));
  const auto captured = capturedWindow(session, bus, false);

  const auto result = runWithBus(session, bus, "--computer-pointer",
                                 clickRequest(captured, GetParam().fromRight, 20, false).dump());
  const auto line = lastLine(result);
  if (line.value("code", "") == NO_POST_EVENTS) GTEST_SKIP() << "this build posts no events: " << line;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(line.value("ok", false), true) << line;
  EXPECT_EQ(line.value("delivery", ""), "accessibility_press") << line;
  EXPECT_EQ(exitStatusOf(dialog.pid), GetParam().exitStatus) << GetParam().button;
}

INSTANTIATE_TEST_SUITE_P(Buttons, X11AccessibilityPress,
                         testing::Values(PressCase{"Yes", 30, 0}, PressCase{"No", 140, 1}),
                         [](const auto& named) { return std::string(named.param.button); });

TEST(X11AccessibilityText, EntryBehindAnotherWindowTakesTheText) {
  XSession session;
  AccessibilityBus bus(session);
  char path[] = "/tmp/qh-entry-XXXXXX";
  close(mkstemp(path));
  const auto dialog = startDialog(session, bus, {"sh", "-c", std::string("exec zenity --entry --text Name? >") + path});
  const pid_t cover = startXterm(session, "Cover", "100x40+0+0");
  const Window coverWindow = session.waitForWindow(cover);
  ASSERT_TRUE(session.waitUntilActive(coverWindow));

  const auto result = runWithBus(session, bus, "--computer-input", typeInBackground("Grüße 10€ ok").dump());
  const auto line = lastLine(result);
  if (line.value("code", "") == NO_POST_EVENTS) GTEST_SKIP() << "this build posts no events: " << line;
  EXPECT_EQ(line, json({{"ok", true}, {"delivery", "accessibility_text"}, {"background", true}}));
  EXPECT_TRUE(session.waitUntilActive(coverWindow)) << "the person's window stays in front";

  // The dialog prints its entry's text when its default button is taken.
  EXPECT_EQ(session.run({"xdotool", "windowactivate", "--sync", std::to_string(dialog.window), "key", "Return"}), 0);
  EXPECT_EQ(exitStatusOf(dialog.pid), 0);
  EXPECT_EQ(fileText(path), "Grüße 10€ ok\n");
  unlink(path);
}

TEST(X11AccessibilityText, StoppedAppAnswersWithinTheCallLimit) {
  XSession session;
  AccessibilityBus bus(session);
  const auto dialog = startDialog(session, bus, {"zenity", "--entry", "--text", "Name?"});
  kill(dialog.pid, SIGSTOP);
  // Without a limit on each call the tool would wait for the bus's own (25 s a call) and
  // the harness would end it.
  const auto result = runWithBus(session, bus, "--computer-input", typeInBackground("late").dump());
  kill(dialog.pid, SIGCONT);
  const auto line = lastLine(result);
  if (line.value("code", "") == NO_POST_EVENTS) GTEST_SKIP() << "this build posts no events: " << line;
  EXPECT_FALSE(result.killedBySignal);
  EXPECT_EQ(line, json({{"ok", false},
                        {"code", "needs_front"},
                        {"message", "The app has no text field ready behind other apps."}}));
}

TEST(X11AccessibilityWithoutBus, WindowAnswersStillHold) {
  XSession session;
  const pid_t xterm = startXterm(session, "Plain", "60x20+40+50");
  const Window window = session.waitForWindow(xterm);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.waitUntilActive(window));
  const auto point = runTool(session, "--computer-point", R"({"x": 100, "y": 100})");
  EXPECT_EQ(lastLine(point), json({{"ok", true}, {"bundleId", "Plain"}}));
  const auto typed = runTool(session, "--computer-input",
                             json({{"type", "type"}, {"targetBundleId", "Plain"}, {"text", "x"}, {"background", true}})
                                 .dump());
  const auto line = lastLine(typed);
  if (line.value("code", "") == NO_POST_EVENTS) GTEST_SKIP() << "this build posts no events: " << line;
  EXPECT_EQ(line.value("code", ""), "needs_front") << line;
}

}  // namespace
}  // namespace qh::test

namespace qh::test {
namespace {

// The app at a point goes through the app's own hit test when it is on the bus; a stopped
// app costs each call its limit, and the window found in X still names the app.
class X11AccessibilityPoint : public testing::TestWithParam<bool> {};

TEST_P(X11AccessibilityPoint, DialogButtonNamesItsApp) {
  const bool stopped = GetParam();
  XSession session;
  AccessibilityBus bus(session);
  const auto dialog = startDialog(session, bus, {"zenity", "--question", "--text", "Proceed?"});
  ASSERT_TRUE(session.waitUntilActive(dialog.window));
  const auto captured = capturedWindow(session, bus, false);
  const auto yes = clickRequest(captured, 30, 20, false);
  if (stopped) kill(dialog.pid, SIGSTOP);
  const auto result =
      runWithBus(session, bus, "--computer-point", json({{"x", yes["x"]}, {"y", yes["y"]}}).dump());
  if (stopped) kill(dialog.pid, SIGCONT);
  EXPECT_FALSE(result.killedBySignal);
  EXPECT_EQ(lastLine(result), json({{"ok", true}, {"bundleId", "Zenity"}}));
}

INSTANTIATE_TEST_SUITE_P(App, X11AccessibilityPoint, testing::Values(false, true),
                         [](const auto& named) { return std::string(named.param ? "Stopped" : "Running"); });

}  // namespace
}  // namespace qh::test
