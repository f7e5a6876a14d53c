// The X11 module opens its input libraries (XInput, XTest, the screen-saver extension,
// libxkbcommon and libxkbcommon-x11) itself, on the first call that needs one: a capture
// and a point request open none of them (a point's bus module brings libXi, which libatspi
// needs); status and a key request open those they call and answer as when the module was
// linked against them.
#include <gtest/gtest.h>

#include "tests/x11/x_capture_request.h"
#include "tests/x11/x_empty_libraries.h"
#include "tests/x11/x_loader_trace.h"
#include "tests/x11/x_programs.h"

namespace qh::test {
namespace {

const char* const INPUT_LIBRARIES[] = {"libXi.so",        "libXtst.so",          "libXss.so",
                                       "libxkbcommon.so", "libxkbcommon-x11.so", "libxcb-xkb.so"};

// Starts a watcher with `env`, plays a Shift+Option tap and expects its "chord" line.
void watchACleanTap(XSession& session, const std::string& lockFile, const std::vector<std::string>& env) {
  Process watcher(Options{.args = {"--lock", lockFile}, .env = env});
  const auto owner = watcher.nextLine();
  ASSERT_TRUE(owner && (*owner)["type"] == "owner");
  ASSERT_EQ(session.run({"xdotool", "keydown", "shift", "keydown", "alt", "sleep", "0.12", "keyup", "alt", "keyup",
                         "shift"}),
            0);
  const auto tap = watcher.nextLine(5);
  ASSERT_TRUE(tap);
  EXPECT_EQ((*tap)["type"], "chord") << tap->dump();
}

TEST(X11InputLibraries, ACaptureAndAPointLoadNone) {
  XSession session;
  const TracedRun capture = tracedCaptureOfAnXterm(session);
  EXPECT_EQ(capture.result.status, 0) << capture.result.err;
  EXPECT_EQ(lastLine(capture.result).value("ok", false), true) << capture.result.out;
  // The module's point, in the backend image (the light image's opens nothing: it links xcb).
  const TracedRun point(session, "--computer-point", R"({"x": 100, "y": 100})", {}, QH_BACKEND_IMAGE);
  EXPECT_EQ(point.result.status, 0) << point.result.err;
  EXPECT_EQ(lastLine(point.result), json({{"ok", true}, {"bundleId", "Plain"}}));
  // The trace is there: the module and Xlib were initialised.
  EXPECT_TRUE(capture.loaded("quillaven-helper-x11.so")) << capture.initialised;
  EXPECT_TRUE(capture.loaded("libX11.so")) << capture.initialised;
  for (const char* library : INPUT_LIBRARIES) {
    EXPECT_FALSE(capture.loaded(library)) << library << "\n" << capture.initialised;
    EXPECT_FALSE(point.openedBy(library, "quillaven-helper-x11.so")) << library << "\n" << point.dynamicallyLoaded;
    // libatspi, which the point's bus module loads for the element at the point, needs libXi.
    if (std::string(library) == "libXi.so") EXPECT_TRUE(point.loaded("libatspi.so")) << point.initialised;
    else EXPECT_FALSE(point.loaded(library)) << library << "\n" << point.initialised;
  }
}

// The watcher follows the input through XInput from its start; the lock state, read at
// its first tap, opens the screen-saver library.
TEST(X11InputLibraries, TheWatcherOpensTheScreenSaverLibraryAtItsFirstTap) {
  XSession session;
  const Window window = session.waitForWindow(startXterm(session, "XTerm", "60x20+40+50"));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.waitUntilActive(window));
  Sandbox sandbox;
  std::vector<std::string> env = LoaderTrace::environment(sandbox);
  env.push_back(session.displayEnv());
  watchACleanTap(session, sandbox.path("lock"), env);
  LoaderTrace trace;
  trace.readFrom(sandbox);
  for (const char* library : {"libXi.so", "libXss.so"})
    EXPECT_TRUE(trace.openedBy(library, "quillaven-helper-x11.so")) << library << "\n" << trace.dynamicallyLoaded;
}

// Every input library replaced by one without their functions.
const std::vector<std::string> ALL_INPUT_SONAMES = {"libXi.so.6", "libXtst.so.6", "libXss.so.1", "libxkbcommon.so.0",
                                                    "libxkbcommon-x11.so.0"};

TEST(X11InputLibraries, WithoutThemNoInputIsOfferedAndTheRestWorks) {
  XSession session;
  const Window window = session.waitForWindow(startXterm(session, "XTerm", "60x20+40+50"));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.waitUntilActive(window));
  const WithoutLibraries without(ALL_INPUT_SONAMES);
  const std::vector<std::string> env = {session.displayEnv(), without.env()};
  const auto status = run(Options{.args = {"--computer-status"}, .env = env});
  EXPECT_FALSE(status.killedBySignal);
  EXPECT_EQ(status.err, "");
  EXPECT_EQ(lastLine(status), json({{"ok", true}, {"input", false}, {"screen", true}}));
  const auto key = run(Options{
      .args = {"--computer-input"},
      .input = json({{"type", "key"}, {"targetBundleId", "XTerm"}, {"key", "a"}, {"using", json::array()}}).dump(),
      .env = env});
  EXPECT_FALSE(key.killedBySignal);
  EXPECT_EQ(lastLine(key).value("code", ""), "accessibility_permission") << key.out;
  const auto capture = run(Options{.args = {"--computer-capture"}, .input = captureRequest("XTerm"), .env = env});
  EXPECT_EQ(capture.status, 0) << capture.err;
  EXPECT_EQ(lastLine(capture).value("ok", false), true) << capture.out;
  // The watcher, without raw events or the screen saver's state, still reports a clean tap.
  Sandbox lock;
  watchACleanTap(session, lock.path("lock"), env);
}

// Without the keyboard libraries the server's keymap cannot be read; key and text
// requests still answer as the keyboard tool does without a layout, and nothing crashes.
TEST(X11InputLibraries, WithoutTheKeyboardLibrariesKeyAndTypeRequestsStillAnswer) {
  XSession session;
  const Window window = session.waitForWindow(startXterm(session, "XTerm", "60x20+40+50"));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.waitUntilActive(window));
  const WithoutLibraries without({"libxkbcommon.so.0", "libxkbcommon-x11.so.0"});
  for (const json& request : {json({{"type", "key"}, {"targetBundleId", "XTerm"}, {"key", "a"}, {"using", json::array()}}),
                              json({{"type", "type"}, {"targetBundleId", "XTerm"}, {"text", "a"}})}) {
    const TracedRun input(session, "--computer-input", request.dump(), {without.env()});
    EXPECT_FALSE(input.result.killedBySignal) << request;
    EXPECT_EQ(input.result.err, "") << request;
    EXPECT_EQ(lastLine(input.result), json({{"ok", true}})) << request;
    // The module found the stand-in, not the real library.
    EXPECT_TRUE(input.loaded(without.sandbox.dir().substr(1) + "/libxkbcommon-x11.so.0")) << input.initialised;
    EXPECT_FALSE(input.loaded("x86_64-linux-gnu/libxkbcommon")) << input.initialised;
  }
}

// Lazy and with LD_BIND_NOW: the libraries are opened by name, so binding every name of
// the module at load must not ask for theirs.
class X11InputLibrariesLoad : public testing::TestWithParam<bool> {
 protected:
  std::vector<std::string> env() const {
    if (GetParam()) return {"LD_BIND_NOW=1"};
    return {};
  }
};

// In an image that loads the module; the light image judges the libraries by where they are
// installed (x11_installed_libraries.h).
TEST_P(X11InputLibrariesLoad, StatusLoadsXInputAndXTestAndOffersInput) {
  XSession session;
  const TracedRun status(session, "--computer-status", "", env(), QH_BACKEND_IMAGE);
  EXPECT_EQ(status.result.status, 0) << status.result.err;
  EXPECT_EQ(status.result.err, "");
  EXPECT_EQ(lastLine(status.result), json({{"ok", true}, {"input", true}, {"screen", true}}));
  for (const char* library : {"libXi.so", "libXtst.so"})
    EXPECT_TRUE(status.openedBy(library, "quillaven-helper-x11.so")) << library << "\n" << status.dynamicallyLoaded;
}

TEST_P(X11InputLibrariesLoad, AKeyRequestLoadsTheKeyboardLibrariesAndSucceeds) {
  XSession session;
  const Window window = session.waitForWindow(startXterm(session, "Plain", "60x20+40+50"));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.waitUntilActive(window));
  const auto request = json({{"type", "key"}, {"targetBundleId", "Plain"}, {"key", "a"}, {"using", json::array()}});
  const TracedRun key(session, "--computer-input", request.dump(), env());
  EXPECT_EQ(key.result.status, 0) << key.result.err;
  EXPECT_EQ(key.result.err, "");
  EXPECT_EQ(key.result.lines, std::vector<json>{json({{"ok", true}})}) << key.result.out;
  for (const char* library : {"libXi.so", "libXtst.so", "libxkbcommon-x11.so"})
    EXPECT_TRUE(key.openedBy(library, "quillaven-helper-x11.so")) << library << "\n" << key.dynamicallyLoaded;
  // Loaded with libxkbcommon-x11, which needs it; the module's own dlopen then finds it there.
  EXPECT_TRUE(key.loaded("libxkbcommon.so")) << key.initialised;
}

INSTANTIATE_TEST_SUITE_P(Binding, X11InputLibrariesLoad, testing::Values(false, true),
                         [](const auto& named) { return std::string(named.param ? "Now" : "Lazy"); });

}  // namespace
}  // namespace qh::test
