// The X11 backend lives in a module of its own, which the backend and full images load when
// a mode first asks the platform something; the light executable answers status and point
// on xcb alone and starts without any X library loaded. A missing module ends a mode that
// needs it with a plain message.
#include <gtest/gtest.h>

#include "tests/x11/x_command_output.h"
#include "tests/x11/x_loader_trace.h"
#include "tests/x11/x_programs.h"
#include "tests/x11/x_tool_devices.h"

#include <algorithm>
#include <filesystem>

namespace qh::test {
namespace {

// The executable alone, copied into a sandbox without its module; with the backend image
// beside it when asked.
struct LoneExecutable {
  Sandbox sandbox;
  std::string path = sandbox.path("quillaven-helper");
  explicit LoneExecutable(bool withBackendImage = false) {
    std::filesystem::copy_file(QH_BINARY, path);
    if (withBackendImage) std::filesystem::copy_file(QH_BACKEND_IMAGE, sandbox.path("quillaven-helper-backend"));
  }
};

// The light image links xcb (statically, where the build links its libraries so) and
// nothing else of the desktop's; the backend image, which loads the module, not even xcb.
TEST(X11BackendModule, TheExecutablesNeedNoDesktopLibrary) {
  const auto light = outputOf(std::string("readelf -d '") + QH_BINARY + "'");
  const auto backend = outputOf(std::string("readelf -d '") + QH_BACKEND_IMAGE + "'");
  ASSERT_NE(backend.find("(NEEDED)"), std::string::npos) << backend;
  for (const char* library : {"libX11", "libXi", "libxkbcommon", "libatspi", "libglib", "libdbus"}) {
    EXPECT_EQ(light.find(library), std::string::npos) << library;
    EXPECT_EQ(backend.find(library), std::string::npos) << library;
  }
  EXPECT_EQ(backend.find("libxcb"), std::string::npos);
}

TEST(X11BackendModule, TheLauncherRunsWithoutTheModule) {
  LoneExecutable lone;
  const auto launched = run(Options{.args = {"--run-disclaimed", "/bin/sh", "-c", "exit 3"}, .program = lone.path});
  EXPECT_EQ(launched.status, 3) << launched.err;
  EXPECT_EQ(launched.err, "");
}

// The overlay and the keyboard run in the full image (ICU and cairo are there only): the
// light executable alone has neither, and ends those two modes with a plain message.
TEST(X11BackendModule, TheLightImageHasNeitherIcuNorCairo) {
  const auto light = outputOf(std::string("nm -C '") + QH_BINARY + "'");
  const auto backend = outputOf(std::string("nm -C '") + QH_BACKEND_IMAGE + "'");
  const auto full = outputOf(std::string("nm -C '") + QH_FULL_IMAGE + "'");
  for (const char* library : {"icu_", " cairo_create", " pixman_"}) {
    EXPECT_NE(full.find(library), std::string::npos) << library << " (the check would find nothing)";
    EXPECT_EQ(light.find(library), std::string::npos) << library;
    EXPECT_EQ(backend.find(library), std::string::npos) << library;
  }
  LoneExecutable lone;
  const auto overlay = run(Options{.args = {"--computer-pointer-overlay"}, .program = lone.path});
  EXPECT_EQ(overlay.status, 70);
  EXPECT_NE(overlay.err.find("the full image " + lone.sandbox.path("quillaven-helper-full") + " did not start"),
            std::string::npos)
      << overlay.err;
}

// The self-test checks the tool's own logic, routing included: it needs neither the module
// nor a display, and never touches a display it could reach (no device of the tool's own).
TEST(X11BackendModule, TheSelfTestNeedsNoModuleAndNoDisplay) {
  LoneExecutable lone;
  const auto alone = run(Options{.args = {"--selftest"}, .env = {"DISPLAY="}, .program = lone.path});
  EXPECT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(alone.err, "");
  ASSERT_EQ(alone.lines.size(), 26u);
  for (const auto& line : alone.lines) EXPECT_EQ(line["ok"], true) << line.dump();

  XSession session;
  Sandbox traces;
  auto env = LoaderTrace::environment(traces);
  env.push_back(session.displayEnv());
  const auto beside = run(Options{.args = {"--selftest"}, .env = env});
  EXPECT_EQ(beside.status, 0);
  EXPECT_EQ(beside.lines, alone.lines);
  LoaderTrace trace;
  trace.readFrom(traces);
  EXPECT_EQ(trace.dynamicallyLoaded, "");
  EXPECT_EQ(toolDeviceCount(session.dpy()), 0);
}

// Status and point need no module; a mode that needs it ends with a plain message when
// the module, or the backend image that loads it, is missing.
TEST(X11BackendModule, AModeThatNeedsTheMissingModuleSaysSo) {
  XSession session;
  LoneExecutable lone;
  for (const char* mode : {"--computer-status", "--computer-point"}) {
    const auto result = run(Options{
        .args = {mode}, .input = R"({"x":10,"y":10})", .env = {session.displayEnv()}, .program = lone.path});
    EXPECT_EQ(result.status, 0) << mode << ": " << result.err;
    EXPECT_EQ(result.lines.size(), 1u) << mode << ": " << result.out;
  }
  const auto noImage = run(Options{.args = {"--computer-request-screen"}, .env = {session.displayEnv()},
                                   .program = lone.path});
  EXPECT_EQ(noImage.status, 70);
  EXPECT_NE(noImage.err.find("the backend image " + lone.sandbox.path("quillaven-helper-backend") + " did not start"),
            std::string::npos)
      << noImage.err;
  LoneExecutable withImage(true);
  const auto noModule = run(Options{.args = {"--computer-request-screen"}, .env = {session.displayEnv()},
                                    .program = withImage.path});
  EXPECT_FALSE(noModule.killedBySignal);
  EXPECT_EQ(noModule.status, 70);
  EXPECT_NE(noModule.err.find("the X11 backend " + withImage.sandbox.path("quillaven-helper-x11.so") + " did not load"),
            std::string::npos)
      << noModule.err;
}

// Installed, the modules sit in <prefix>/lib/quillaven-helper/; they are found from the
// executable's own location, never from the current directory or the library path.
TEST(X11BackendModule, ModulesAreFoundFromTheExecutablesPrefixOnly) {
  XSession session;
  const std::filesystem::path built = std::filesystem::path(QH_BINARY).parent_path();
  const char* modules[] = {"quillaven-helper-x11.so", "quillaven-helper-x11-bus.so"};
  Sandbox prefix;
  std::filesystem::create_directories(prefix.path("bin"));
  std::filesystem::create_directories(prefix.path("lib/quillaven-helper"));
  std::filesystem::copy_file(QH_BINARY, prefix.path("bin/quillaven-helper"));
  for (const char* module : modules) {
    std::filesystem::copy_file(built / module, prefix.path("lib/quillaven-helper/") + module);
  }
  std::filesystem::copy_file(QH_FULL_IMAGE, prefix.path("lib/quillaven-helper/quillaven-helper-full"));
  std::filesystem::copy_file(QH_BACKEND_IMAGE, prefix.path("lib/quillaven-helper/quillaven-helper-backend"));
  const auto installed = run(Options{.args = {"--computer-request-screen"}, .env = {session.displayEnv()},
                                     .program = prefix.path("bin/quillaven-helper")});
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_EQ(lastLine(installed)["granted"], true) << installed.err;
  // The full image, in the library directory, finds the modules beside it.
  const auto overlay = run(Options{.args = {"--computer-pointer-overlay"}, .env = {session.displayEnv()},
                                   .program = prefix.path("bin/quillaven-helper")});
  EXPECT_EQ(overlay.status, 0) << overlay.err;
  EXPECT_EQ(overlay.err, "");

  LoneExecutable lone(true);
  Sandbox elsewhere;
  for (const char* module : modules) std::filesystem::copy_file(built / module, elsewhere.path(module));
  const auto astray = run(Options{
      .args = {"-c", "cd '" + elsewhere.path(".") + "' && exec '" + lone.path + "' --computer-request-screen"},
      .env = {session.displayEnv(), "LD_LIBRARY_PATH=" + elsewhere.path(".")},
      .program = "/bin/sh"});
  EXPECT_EQ(astray.status, 70) << astray.err;
}

// LD_BIND_NOW binds every name the module uses as it loads (the tool binds them on first
// call), so a name an image does not export fails here rather than in some later call.
// Each image that loads the module, run directly.
TEST(X11BackendModule, TheModuleBesideTheExecutableLoadsWithEveryNameBound) {
  XSession session;
  for (const char* image : {QH_BACKEND_IMAGE, QH_FULL_IMAGE}) {
    for (const bool bindNow : {false, true}) {
      Options options{.args = {"--computer-status"}, .env = {session.displayEnv()}, .program = image};
      if (bindNow) options.env.push_back("LD_BIND_NOW=1");
      const auto result = run(options);
      EXPECT_EQ(result.status, 0) << image << bindNow << ": " << result.err;
      EXPECT_EQ(result.err, "") << image << bindNow;
      ASSERT_EQ(result.lines.size(), 1u) << result.out;
      EXPECT_EQ(result.lines[0]["ok"], true);
    }
  }
}

}  // namespace
}  // namespace qh::test
