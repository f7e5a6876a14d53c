// What the accessibility paths refuse on a real X server, with real programs: a press on a
// disabled button, a click for an app that has quit, and text for an app that is not
// running, has no focused field, has its focus on something that takes no text, or has it
// in a web page. Each refusal is checked by its answer, its exit status, and the app's own
// report that nothing reached it.
#include <gtest/gtest.h>

#include "tests/x11/x_accessibility_bus.h"
#include "tests/x11/x_app_log.h"
#include "tests/x11/x_programs.h"
#include "tests/x11/x_python_programs.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <ostream>
#include <thread>

namespace qh::test {
namespace {

constexpr const char* FORM_APP = "org.quillaven.Form";
constexpr const char* PAGE_APP = "org.quillaven.Page";
// Posting events is the gate of both tools: a build that does not offer it answers every
// request with this code, before any accessibility call.
constexpr const char* NO_POST_EVENTS = "accessibility_permission";

const json PRESS_UNCONFIRMED = {
    {"ok", false},
    {"code", "input_unverified"},
    {"message", "The app did not confirm the click. Take a fresh screenshot before deciding whether to retry."}};
const json WINDOW_GONE = {
    {"ok", false},
    {"code", "app_changed"},
    {"message", "The captured window moved or focus changed. Take a fresh screenshot before continuing."}};
const json NOT_RUNNING = {
    {"ok", false},
    {"code", "app_changed"},
    {"message", "The approved app isn't running. Open it and take a fresh screenshot."}};
const json NO_FIELD = {
    {"ok", false}, {"code", "needs_front"}, {"message", "The app has no text field ready behind other apps."}};
const json TAKES_NO_TEXT = {
    {"ok", false}, {"code", "needs_front"}, {"message", "The focused control doesn't take text behind other apps."}};
const json TEXT_DELIVERED = {{"ok", true}, {"delivery", "accessibility_text"}, {"background", true}};
const json POINTER_HIDE = {{"type", "pointer_hide"}};

bool postsEvents(const Result& result) { return lastLine(result).value("code", "") != NO_POST_EVENTS; }

// Ends fixture `pid` and waits up to a minute for it; false if it is still there.
bool quit(pid_t pid) {
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A large xterm of another app over the fixture's window, in front and focused.
void coverWithXterm(XSession& session) {
  const Window cover = session.waitForWindow(startXterm(session, "Cover", "220x64+0+0", "#ff0000"));
  ASSERT_NE(cover, 0u);
  ASSERT_TRUE(session.waitUntilActive(cover));
}

json typeInBackground(const char* app, const std::string& text) {
  return {{"type", "type"}, {"targetBundleId", app}, {"text", text}, {"background", true}};
}

// The form of tests/x11/fixtures/gtk3_form.py, in front and focused, with `focus` holding
// the keyboard focus.
struct Form {
  AppLog log;
  pid_t pid = 0;
  Window window = 0;
};

void startForm(XSession& session, AccessibilityBus& bus, const std::string& focus, Form& form) {
  form.pid = startPythonFixture(session, "gtk3_form.py", FORM_APP, {form.log.path(), focus});
  form.window = waitForWindowTitled(session, form.pid, "Form");
  ASSERT_NE(form.window, 0u);
  ASSERT_TRUE(bus.waitForApplications(1));
  ASSERT_TRUE(session.waitUntilActive(form.window));
  ASSERT_TRUE(form.log.waitForFocus(true)) << "GTK has taken in its window's focus";
}

// Covers the form with another app's window and waits until GTK has taken in the loss of
// focus, after which it reports no focused object.
void coverForm(XSession& session, const Form& form) {
  coverWithXterm(session);
  ASSERT_TRUE(form.log.waitForFocus(false));
}

json capture(const XSession& session, const AccessibilityBus& bus, bool background) {
  const auto request = json({{"display", {{"x", 0}, {"y", 0}, {"width", 1600}, {"height", 1000}}},
                             {"bundleId", FORM_APP},
                             {"maxEdge", 200},
                             {"background", background}});
  const auto line = lastLine(runWithBus(session, bus, "--computer-capture", request.dump()));
  EXPECT_EQ(line.value("ok", false), true) << line;
  return line;
}

// A left click on the form's "Locked" button, which fills the upper part of the window.
json clickOnLocked(const json& captured, bool background) {
  const auto& bounds = captured["bounds"];
  return {{"type", "click"},
          {"targetBundleId", FORM_APP},
          {"targetPid", captured["targetPid"]},
          {"windowId", captured["windowId"]},
          {"windowBounds", bounds},
          {"x", bounds["x"].get<double>() + bounds["width"].get<double>() / 2},
          {"y", bounds["y"].get<double>() + 60},
          {"background", background}};
}

void expectFailureAfterHide(const Result& result, const json& failure) {
  EXPECT_EQ(result.status, 0);
  ASSERT_GE(result.lines.size(), 2u) << result.out;
  EXPECT_EQ(result.lines[result.lines.size() - 2], POINTER_HIDE) << result.out;
  EXPECT_EQ(result.lines.back(), failure) << result.out;
}

class X11RefusedPress : public testing::TestWithParam<bool> {};

// GTK answers yes to a press on a disabled button and then drops it: the tool must not
// claim it pressed. No mouse event may follow as a fallback either.
TEST_P(X11RefusedPress, DisabledButtonIsNotConfirmed) {
  const bool background = GetParam();
  XSession session;
  AccessibilityBus bus(session);
  Form form;
  startForm(session, bus, "readonly", form);
  const auto captured = capture(session, bus, false);
  if (background) coverForm(session, form);

  const auto click = clickOnLocked(captured, background);
  const auto result = runWithBus(session, bus, "--computer-pointer", click.dump());
  if (!postsEvents(result)) GTEST_SKIP() << "this build posts no events: " << result.out;
  expectFailureAfterHide(result, PRESS_UNCONFIRMED);
  EXPECT_EQ(form.log.settled(form.pid), std::vector<std::string>{"state readonly=fixed"});

  if (background) return;
  // The report does see a press on the disabled button: a person's click shows up in it.
  const auto x = std::to_string(click["x"].get<int>()), y = std::to_string(click["y"].get<int>());
  ASSERT_EQ(session.run({"xdotool", "mousemove", x, y, "click", "1"}), 0);
  EXPECT_TRUE(form.log.waitForLine("button-press " + x + " " + y)) << testing::PrintToString(form.log.lines());
}

INSTANTIATE_TEST_SUITE_P(App, X11RefusedPress, testing::Values(false, true),
                         [](const auto& named) { return std::string(named.param ? "Behind" : "InFront"); });

class X11PressAfterQuit : public testing::TestWithParam<bool> {};

TEST_P(X11PressAfterQuit, ClickForAQuitAppIsRefused) {
  const bool background = GetParam();
  XSession session;
  AccessibilityBus bus(session);
  Form form;
  startForm(session, bus, "readonly", form);
  const auto captured = capture(session, bus, false);
  if (background) coverForm(session, form);
  ASSERT_TRUE(quit(form.pid));

  const auto result = runWithBus(session, bus, "--computer-pointer", clickOnLocked(captured, background).dump());
  if (!postsEvents(result)) GTEST_SKIP() << "this build posts no events: " << result.out;
  expectFailureAfterHide(result, WINDOW_GONE);
}

INSTANTIATE_TEST_SUITE_P(App, X11PressAfterQuit, testing::Values(false, true),
                         [](const auto& named) { return std::string(named.param ? "Behind" : "InFront"); });

struct FocusCase {
  const char* name;
  const char* focus;  // what holds the form's focus (gtk3_form.py's FOCUS)
  bool covered;       // another app's window in front of the form
  json answer;
  std::vector<std::string> report;  // the form's report afterwards
};

void PrintTo(const FocusCase& c, std::ostream* out) { *out << c.name; }

class X11BackgroundText : public testing::TestWithParam<FocusCase> {};

TEST_P(X11BackgroundText, FocusDecidesWhetherTextGoesIn) {
  const auto& c = GetParam();
  XSession session;
  AccessibilityBus bus(session);
  Form form;
  startForm(session, bus, c.focus, form);
  if (c.covered) coverForm(session, form);

  const auto result = runWithBus(session, bus, "--computer-input", typeInBackground(FORM_APP, "Grüße ok").dump());
  if (!postsEvents(result)) GTEST_SKIP() << "this build posts no events: " << result.out;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.lines, std::vector<json>{c.answer}) << result.out;
  EXPECT_EQ(form.log.settled(form.pid), c.report);
}

INSTANTIATE_TEST_SUITE_P(
    Focus, X11BackgroundText,
    testing::Values(
        // The one case that delivers, to show that the report sees the text arrive.
        FocusCase{"EditableEntry", "field", false, TEXT_DELIVERED,
                  {"changed field Grüße ok", "state readonly=fixed field=Grüße ok"}},
        FocusCase{"ReadOnlyEntry", "readonly", false, TAKES_NO_TEXT, {"state readonly=fixed"}},
        FocusCase{"SelectableNote", "note", false, TAKES_NO_TEXT, {"state readonly=fixed"}},
        FocusCase{"Nothing", "none", false, NO_FIELD, {"state readonly=fixed"}},
        // Behind another window GTK names no focus, and the form has no field that takes text.
        FocusCase{"ReadOnlyEntryBehind", "readonly", true, NO_FIELD, {"state readonly=fixed"}}),
    [](const auto& named) { return std::string(named.param.name); });

class X11TextForAbsentApp : public testing::TestWithParam<bool> {};

TEST_P(X11TextForAbsentApp, AppThatIsNotRunningGetsNothing) {
  const bool quitAfterShowing = GetParam();
  XSession session;
  AccessibilityBus bus(session);
  if (quitAfterShowing) {
    Form form;
    startForm(session, bus, "field", form);
    ASSERT_TRUE(quit(form.pid));
  }
  const auto result = runWithBus(session, bus, "--computer-input", typeInBackground(FORM_APP, "late").dump());
  if (!postsEvents(result)) GTEST_SKIP() << "this build posts no events: " << result.out;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.lines, std::vector<json>{NOT_RUNNING}) << result.out;
}

INSTANTIATE_TEST_SUITE_P(App, X11TextForAbsentApp, testing::Values(false, true),
                         [](const auto& named) { return std::string(named.param ? "Quit" : "NeverStarted"); });

}  // namespace
}  // namespace qh::test

namespace qh::test {
namespace {

// A web view (WebKitGTK) whose page holds the focus in a text field. The page's objects
// live in the web view's own content process, embedded in the app's tree: the app's search
// for its focused object does not reach into them, so the app has no field ready (and
// WebKitGTK's fields offer no editable-text interface, so found they would take no text
// either). Either way the page gets nothing.
class X11TextInWebPage : public testing::TestWithParam<bool> {};

TEST_P(X11TextInWebPage, FieldInAPageGetsNothing) {
  const bool covered = GetParam();
  XSession session;
  AccessibilityBus bus(session);
  AppLog log;
  const pid_t pid = startPythonFixture(session, "webkit_page.py", PAGE_APP, {log.path()});
  const Window window = waitForWindowTitled(session, pid, "Page");
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(bus.waitForApplications(1));
  ASSERT_TRUE(session.waitUntilActive(window));
  ASSERT_TRUE(log.waitForLine("ready")) << "the page gave its field the focus";
  if (covered) coverWithXterm(session);

  const auto result = runWithBus(session, bus, "--computer-input", typeInBackground(PAGE_APP, "Grüße ok").dump());
  if (!postsEvents(result)) GTEST_SKIP() << "this build posts no events: " << result.out;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.lines, std::vector<json>{NO_FIELD}) << result.out;
  EXPECT_EQ(log.settled(pid), (std::vector<std::string>{"ready", "state field="}));
}

INSTANTIATE_TEST_SUITE_P(App, X11TextInWebPage, testing::Values(false, true),
                         [](const auto& named) { return std::string(named.param ? "Behind" : "InFront"); });

}  // namespace
}  // namespace qh::test
