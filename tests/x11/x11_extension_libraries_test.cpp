// The X11 module links Xlib and xcb only. The libraries of the extensions that some modes
// call (Composite and Damage for uncovering a covered window, XFixes and libXext's shape
// extension for the overlay, X-Resource for a window's process) it opens itself, on first
// use: status asks the server about the extensions without them, and a point request over
// the bare root, like a capture of a window nothing covers, maps none of those it does not
// call.
#include <gtest/gtest.h>

#include "tests/x11/x_capture_request.h"
#include "tests/x11/x_command_output.h"
#include "tests/x11/x_empty_libraries.h"
#include "tests/x11/x_loader_trace.h"
#include "tests/x11/x_programs.h"

#include <filesystem>
#include <set>
#include <sstream>

namespace qh::test {
namespace {

constexpr const char* MODULE = "quillaven-helper-x11.so";
const std::vector<std::string> EXTENSION_SONAMES = {"libXcomposite.so.1", "libXdamage.so.1", "libXfixes.so.3",
                                                    "libXext.so.6", "libxcb-res.so.0"};

std::string modulePath() { return (std::filesystem::path(QH_BINARY).parent_path() / MODULE).string(); }

TEST(X11ExtensionLibraries, TheModuleNeedsXlibAndXcbOnly) {
  std::istringstream dynamic(outputOf("readelf -d '" + modulePath() + "'"));
  std::set<std::string> needed;
  for (std::string line; std::getline(dynamic, line);) {
    const auto open = line.find("(NEEDED)") != std::string::npos ? line.find('[') : std::string::npos;
    if (open != std::string::npos) needed.insert(line.substr(open + 1, line.find(']') - open - 1));
  }
  const std::set<std::string> expected = {"libX11-xcb.so.1", "libX11.so.6", "libxcb.so.1",
                                          "libm.so.6",       "libc.so.6",   "ld-linux-x86-64.so.2"};
  EXPECT_EQ(needed, expected);
}

// Status and point as the module answers them, in the backend image (the light image links
// no library it could open).
TEST(X11ExtensionLibraries, StatusAPointOverTheRootAndACaptureOfAnUncoveredWindowOpenNoneTheyDoNotCall) {
  XSession session;
  const TracedRun status(session, "--computer-status", "", {}, QH_BACKEND_IMAGE);
  EXPECT_EQ(lastLine(status.result), json({{"ok", true}, {"input", true}, {"screen", true}})) << status.result.err;
  const TracedRun point(session, "--computer-point", R"({"x": 100, "y": 100})", {}, QH_BACKEND_IMAGE);
  EXPECT_EQ(lastLine(point.result).value("ok", true), false) << point.result.out;
  const TracedRun capture = tracedCaptureOfAnXterm(session);
  EXPECT_EQ(lastLine(capture.result).value("ok", false), true) << capture.result.out;
  // The trace is there: the module and Xlib were initialised.
  EXPECT_TRUE(status.loaded("libX11.so")) << status.initialised;
  for (const auto& soname : EXTENSION_SONAMES) {
    const std::string library = soname.substr(0, soname.find(".so") + 3);
    // libXi, which status opens to know whether input can be posted, needs libXext.
    if (library == "libXext.so") {
      EXPECT_FALSE(status.openedBy(library, MODULE)) << status.dynamicallyLoaded;
    } else {
      EXPECT_FALSE(status.loaded(library)) << library << "\n" << status.initialised;
    }
    EXPECT_FALSE(point.loaded(library)) << library << "\n" << point.initialised;
    // The capture lists the windows, asking at once whether the server can name a window's
    // process should one name none; the window in front it reads without redirecting it.
    if (library != "libxcb-res.so") {
      EXPECT_FALSE(capture.loaded(library)) << library << "\n" << capture.initialised;
    }
  }
}

// Without them status still answers from the server, a point request names the app, a
// capture reads the window in front, and the overlay keeps its protocol.
TEST(X11ExtensionLibraries, WithoutThemTheModesStillAnswer) {
  XSession session;
  const Window window = session.waitForWindow(startXterm(session, "Plain", "60x20+40+50"));
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.waitUntilActive(window));
  const WithoutLibraries without(EXTENSION_SONAMES);
  const auto status = run(Options{.args = {"--computer-status"}, .env = {session.displayEnv(), without.env()}});
  EXPECT_EQ(status.err, "");
  EXPECT_EQ(lastLine(status), json({{"ok", true}, {"input", true}, {"screen", true}}));
  const TracedRun point(session, "--computer-point", R"({"x": 100, "y": 100})", {without.env()}, QH_BACKEND_IMAGE);
  EXPECT_EQ(point.result.status, 0) << point.result.err;
  EXPECT_EQ(lastLine(point.result), json({{"ok", true}, {"bundleId", "Plain"}}));
  const auto capture = run(Options{.args = {"--computer-capture"}, .input = captureRequest("Plain"),
                                   .env = {session.displayEnv(), without.env()}});
  EXPECT_EQ(capture.status, 0) << capture.err;
  EXPECT_EQ(lastLine(capture).value("ok", false), true) << capture.out;
  const std::string position = R"({"type":"pointer_position","x":300,"y":300})";
  const TracedRun overlay(session, "--computer-pointer-overlay", position + "\n" + R"({"type":"pointer_hide"})" + "\n",
                          {without.env()});
  EXPECT_FALSE(overlay.result.killedBySignal);
  EXPECT_EQ(overlay.result.status, 0) << overlay.result.err;
  EXPECT_EQ(overlay.result.err, "");
  // What the point and the overlay opened were the stand-ins, not the real libraries.
  EXPECT_TRUE(point.loaded(without.sandbox.dir().substr(1) + "/libxcb-res.so.0")) << point.initialised;
  EXPECT_TRUE(overlay.loaded(without.sandbox.dir().substr(1) + "/libXfixes.so.3")) << overlay.initialised;
  EXPECT_FALSE(overlay.loaded("x86_64-linux-gnu/libXfixes")) << overlay.initialised;
}

}  // namespace
}  // namespace qh::test
