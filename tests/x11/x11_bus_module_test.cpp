// The code that talks to the desktop's buses (libatspi, GLib, libdbus) is a second module
// beside the executable, which the X11 module loads only when a request first needs a bus:
// a window capture maps none of those libraries, an element inside a window loads them,
// and without the module every answer is the one for an unreachable bus.
#include <gtest/gtest.h>

#include "tests/x11/x_capture_request.h"
#include "tests/x11/x_loader_trace.h"
#include "tests/x11/x_programs.h"

#include <filesystem>

namespace qh::test {
namespace {

constexpr const char* BUS_MODULE = "quillaven-helper-x11-bus.so";
const char* const BUS_LIBRARIES[] = {BUS_MODULE, "libatspi.so", "libgobject-2.0.so", "libglib-2.0.so", "libdbus-1.so"};

TEST(X11BusModule, ACaptureLoadsNoBusLibrary) {
  XSession session;
  const TracedRun capture = tracedCaptureOfAnXterm(session);
  EXPECT_EQ(capture.result.status, 0) << capture.result.err;
  EXPECT_EQ(lastLine(capture.result).value("ok", false), true) << capture.result.out;
  // The trace is there: the X11 module and Xlib were initialised.
  EXPECT_TRUE(capture.loaded("quillaven-helper-x11.so")) << capture.initialised;
  EXPECT_TRUE(capture.loaded("libX11.so")) << capture.initialised;
  for (const char* library : BUS_LIBRARIES) EXPECT_FALSE(capture.loaded(library)) << library;
}

// LD_BIND_NOW binds every name of the bus module as it loads: a name that neither the
// executable nor the module itself defines makes the load fail, and the module is then
// never initialised.
class X11BusModuleLoad : public testing::TestWithParam<bool> {};

TEST_P(X11BusModuleLoad, AnElementInsideAWindowLoadsIt) {
  XSession session;
  const Window window = session.waitForWindow(startXterm(session, "Plain", "60x20+40+50"));
  ASSERT_NE(window, 0u);
  std::vector<std::string> env;
  if (GetParam()) env.push_back("LD_BIND_NOW=1");
  // Point in the backend image: the module's accessibility, which asks the app's bus for the
  // element at the point, as the pointer tool does (the light image answers from the window).
  const TracedRun point(session, "--computer-point", R"({"x": 100, "y": 100})", env, QH_BACKEND_IMAGE);
  EXPECT_EQ(point.result.status, 0) << point.result.err;
  EXPECT_EQ(point.result.err, "");
  EXPECT_EQ(lastLine(point.result), json({{"ok", true}, {"bundleId", "Plain"}}));
  for (const char* library : BUS_LIBRARIES) EXPECT_TRUE(point.loaded(library)) << library << "\n" << point.initialised;
}

INSTANTIATE_TEST_SUITE_P(Binding, X11BusModuleLoad, testing::Values(false, true),
                         [](const auto& named) { return std::string(named.param ? "Now" : "Lazy"); });

// The executable, its other images and its X11 module, copied into a sandbox without the
// bus module.
struct WithoutBusModule {
  Sandbox sandbox;
  std::string path = sandbox.path("quillaven-helper");
  WithoutBusModule() {
    const std::filesystem::path binary = QH_BINARY;
    std::filesystem::copy_file(binary, path);
    std::filesystem::copy_file(QH_FULL_IMAGE, sandbox.path("quillaven-helper-full"));
    std::filesystem::copy_file(QH_BACKEND_IMAGE, sandbox.path("quillaven-helper-backend"));
    std::filesystem::copy_file(binary.parent_path() / "quillaven-helper-x11.so",
                               sandbox.path("quillaven-helper-x11.so"));
  }
};

TEST(X11BusModule, WithoutItTheAnswersAreThoseWithoutABus) {
  XSession session;
  const Window window = session.waitForWindow(startXterm(session, "Plain", "60x20+40+50"));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.waitUntilActive(window));
  const WithoutBusModule lone;
  const auto point = run(Options{
      .args = {"--computer-point"}, .input = R"({"x": 100, "y": 100})", .env = {session.displayEnv()}, .program = lone.path});
  EXPECT_FALSE(point.killedBySignal);
  EXPECT_EQ(point.err, "");
  EXPECT_EQ(lastLine(point), json({{"ok", true}, {"bundleId", "Plain"}}));
  const auto typed = run(Options{
      .args = {"--computer-input"},
      .input = json({{"type", "type"}, {"targetBundleId", "Plain"}, {"text", "x"}, {"background", true}}).dump(),
      .env = {session.displayEnv()},
      .program = lone.path});
  EXPECT_FALSE(typed.killedBySignal);
  const auto line = lastLine(typed);
  // A build that may not post events refuses before it asks anything.
  if (line.value("code", "") != "accessibility_permission") {
    EXPECT_EQ(line.value("code", ""), "needs_front") << line;
  }
  const auto capture = run(Options{
      .args = {"--computer-capture"}, .input = captureRequest("Plain"), .env = {session.displayEnv()}, .program = lone.path});
  EXPECT_EQ(capture.status, 0) << capture.err;
  EXPECT_EQ(lastLine(capture).value("ok", false), true) << capture.out;
}

}  // namespace
}  // namespace qh::test
