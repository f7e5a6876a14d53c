// Pointer actions on a real X server, through the tool's own second master pointer: real
// programs receive the clicks, drags and scrolls, the person's pointer stays where it is,
// a person's click stops an action, and a covered point is never clicked through.
#include <gtest/gtest.h>

#include "tests/x11/x_eventually.h"
#include "tests/x11/x_programs.h"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace qh::test {
namespace {

constexpr const char* INTERRUPTED =
    "The person is using the computer. The Quillaven pointer stopped; wait for them before continuing.";
constexpr const char* CHANGED = "The captured window moved or focus changed. Take a fresh screenshot before continuing.";

// Polls `ready` every 20 ms for up to `seconds`.
// Waits until `window` has kept its size and place for half a second: GTK sizes a dialog
// again after it first shows it, and a capture before that would be of the old frame.
bool waitUntilSettled(Display* dpy, Window window) {
  std::array<unsigned, 4> last{};
  int steady = 0;
  return eventually([&] {
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(dpy, window, &root, &x, &y, &width, &height, &border, &depth)) return false;
    XTranslateCoordinates(dpy, window, root, 0, 0, &x, &y, &child);
    const std::array<unsigned, 4> now{unsigned(x), unsigned(y), width, height};
    steady = now == last ? steady + 1 : 0;
    last = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    return steady >= 5;
  });
}

// The capture result names the window the way a pointer request must: pid, id, bounds.
json captureOf(const XSession& session, const std::string& bundleId, bool background) {
  const auto result = runTool(session, "--computer-capture",
                              json({{"display", {{"x", 0}, {"y", 0}, {"width", 1600}, {"height", 1000}}},
                                    {"bundleId", bundleId},
                                    {"maxEdge", 400},
                                    {"background", background}})
                                  .dump());
  return result.lines.size() == 1 ? result.lines[0] : json();
}

// A request at a point relative to the captured window's top left corner.
json pointerRequest(const json& capture, const std::string& bundleId, const std::string& type, double dx, double dy,
                    json extra = json::object()) {
  const auto& bounds = capture["bounds"];
  json request = {{"type", type},
                  {"targetBundleId", bundleId},
                  {"targetPid", capture["targetPid"]},
                  {"windowId", capture["windowId"]},
                  {"windowBounds", bounds},
                  {"x", bounds["x"].get<double>() + dx},
                  {"y", bounds["y"].get<double>() + dy}};
  request.update(extra);
  return request;
}

// The tool's master devices still on the server, by name.
std::vector<std::string> toolDevices(Display* dpy) {
  std::vector<std::string> names;
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(dpy, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    if (std::string(devices[i].name).rfind("quillaven-helper", 0) == 0) names.emplace_back(devices[i].name);
  }
  XIFreeDeviceInfo(devices);
  return names;
}

struct CorePointer {
  int x = 0, y = 0;
  unsigned buttons = 0;
};

CorePointer corePointer(Display* dpy) {
  Window root = 0, child = 0;
  int x = 0, y = 0;
  CorePointer p;
  XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &p.x, &p.y, &x, &y, &p.buttons);
  p.buttons &= Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
  return p;
}

void warpCorePointer(Display* dpy, int x, int y) {
  XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, x, y);
  XSync(dpy, False);
}

// xev in the session, its report of button and pointer events written to a file. xev
// names neither its class nor its process on its window: the tool finds its process
// through the server and knows the window as the program "xev"'s.
class EventTester {
 public:
  EventTester(XSession& session, const std::string& geometry)
      : file_(testing::TempDir() + "xev-" + std::to_string(getpid()) + "-" + std::to_string(counter_++) + ".txt") {
    pid_ = session.start({"sh", "-c", "exec xev -geometry " + geometry + " -event button -event mouse > " + file_});
    window_ = session.waitForWindowNamed("Event Tester");
  }
  pid_t pid() const { return pid_; }
  Window window() const { return window_; }
  std::string text() const {
    std::ifstream in(file_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Each report of `kind` ("ButtonPress", "MotionNotify" ...) as (x, y, state or button).
  struct Report {
    int x, y;
    unsigned detail;
  };
  std::vector<Report> reports(const std::string& kind) const {
    std::vector<Report> out;
    const std::string all = text();
    // xev: "ButtonPress event, serial ..., (x,y), root:(..), state 0x0, button 1, same_screen YES,"
    const std::regex pattern(kind + R"( event,[^\n]*\n[^(\n]*\((-?\d+),(-?\d+)\), root:[^\n]*\n\s*state (0x[0-9a-f]+), (?:button (\d+)|is_hint))");
    for (std::sregex_iterator it(all.begin(), all.end(), pattern), end; it != end; ++it) {
      const auto& m = *it;
      const unsigned detail = m[4].matched ? unsigned(std::stoul(m[4])) : unsigned(std::stoul(m[3], nullptr, 16));
      out.push_back({std::stoi(m[1]), std::stoi(m[2]), detail});
    }
    return out;
  }

 private:
  static inline int counter_ = 0;
  std::string file_;
  pid_t pid_ = 0;
  Window window_ = 0;
};

TEST(X11Pointer, ClickPressesTheDialogButtonWithoutMovingThePersonsPointer) {
  XSession session;
  // Events are what this test is about: the dialog stays off any accessibility bus (where
  // dbus-launch is installed, GTK starts a session bus and an accessibility bus on demand,
  // and the tool would press the button through it).
  session.setEnvironment("NO_AT_BRIDGE", "1");
  // The dialog's only button, in its bottom right corner.
  const pid_t zenity = session.start({"zenity", "--info", "--text", "Quillaven clicks this dialog's button",
                                      "--ok-label", "Quillaven accepts", "--width", "420", "--height", "160"});
  const Window window = session.waitForWindow(zenity);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(session.waitUntilActive(window));
  ASSERT_TRUE(waitUntilSettled(session.dpy(), window));
  warpCorePointer(session.dpy(), 7, 9);
  const auto capture = captureOf(session, "Zenity", false);
  ASSERT_EQ(capture["ok"], true) << capture;
  const auto& bounds = capture["bounds"];
  const double width = bounds["width"].get<double>(), height = bounds["height"].get<double>();

  const auto result = runTool(session, "--computer-pointer",
                              pointerRequest(capture, "Zenity", "click", width - 60, height - 25).dump());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(lastLine(result), json({{"ok", true}, {"delivery", "process_event"}, {"background", false},
                                    {"physicalPointerUnchanged", true}}))
      << result.out;
  int status = -1;
  ASSERT_TRUE(eventually([&] { return waitpid(zenity, &status, WNOHANG) == zenity; })) << "the dialog stayed open";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);  // the OK button, not a closed window
  const auto pointer = corePointer(session.dpy());
  EXPECT_EQ(pointer.x, 7);
  EXPECT_EQ(pointer.y, 9);
  EXPECT_TRUE(toolDevices(session.dpy()).empty());
}

TEST(X11Pointer, QuestionDialogAnswersWithTheButtonClicked) {
  XSession session;
  struct Case {
    double fromRight;
    int exitStatus;
  };
  // GTK puts the affirmative button rightmost; labels of equal width split the row evenly.
  for (const Case c : {Case{40, 0}, Case{150, 1}}) {
    const pid_t zenity = session.start({"zenity", "--question", "--text", "Quillaven asks", "--ok-label", "Yes, do it",
                                        "--cancel-label", "No, leave", "--width", "420", "--height", "160"});
    const Window window = session.waitForWindow(zenity);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(session.waitUntilActive(window));
    ASSERT_TRUE(waitUntilSettled(session.dpy(), window));
    const auto capture = captureOf(session, "Zenity", false);
    ASSERT_EQ(capture["ok"], true) << capture;
    const auto& bounds = capture["bounds"];
    const auto result = runTool(session, "--computer-pointer",
                                pointerRequest(capture, "Zenity", "click", bounds["width"].get<double>() - c.fromRight,
                                               bounds["height"].get<double>() - 25)
                                    .dump());
    EXPECT_EQ(lastLine(result)["ok"], true) << result.out;
    int status = -1;
    ASSERT_TRUE(eventually([&] { return waitpid(zenity, &status, WNOHANG) == zenity; })) << "still open";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitStatus) << c.fromRight;
  }
}

// xev's identifier: its program's name, as it sets no class.
constexpr const char* XEV = "xev";

TEST(X11Pointer, DragAndScrollReachTheWindowAsRealPointerInput) {
  XSession session;
  EventTester xev(session, "400x300+200+150");
  ASSERT_NE(xev.window(), 0u);
  ASSERT_TRUE(session.waitUntilActive(xev.window()));
  warpCorePointer(session.dpy(), 1500, 900);
  const auto capture = captureOf(session, XEV, false);
  ASSERT_EQ(capture["ok"], true) << capture;
  const double x0 = capture["bounds"]["x"].get<double>(), y0 = capture["bounds"]["y"].get<double>();

  const auto drag = runTool(session, "--computer-pointer",
                            pointerRequest(capture, XEV, "drag", 50, 40, {{"x2", x0 + 290}, {"y2", y0 + 160}}).dump());
  EXPECT_EQ(lastLine(drag)["ok"], true) << drag.out;
  EXPECT_EQ(lastLine(drag)["physicalPointerUnchanged"], true);
  ASSERT_TRUE(eventually([&] { return xev.reports("ButtonRelease").size() == 1; })) << xev.text();
  const auto presses = xev.reports("ButtonPress");
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].x, 50);
  EXPECT_EQ(presses[0].y, 40);
  EXPECT_EQ(presses[0].detail, 1u);
  const auto release = xev.reports("ButtonRelease")[0];
  EXPECT_EQ(release.x, 290);
  EXPECT_EQ(release.y, 160);
  // Moves with the left button held, the sixth step half way: (170, 100).
  std::vector<std::pair<int, int>> dragged;
  for (const auto& motion : xev.reports("MotionNotify")) {
    if (motion.detail & Button1Mask) dragged.emplace_back(motion.x, motion.y);
  }
  EXPECT_EQ(dragged.size(), 12u) << xev.text();
  EXPECT_NE(std::find(dragged.begin(), dragged.end(), std::pair{170, 100}), dragged.end());

  const auto scroll = runTool(session, "--computer-pointer",
                              pointerRequest(capture, XEV, "scroll", 100, 100, {{"dy", 3}, {"dx", -2}}).dump());
  EXPECT_EQ(lastLine(scroll)["ok"], true) << scroll.out;
  // Down three notches (button 5), left two (button 6), at the action point.
  ASSERT_TRUE(eventually([&] { return xev.reports("ButtonPress").size() == 6; })) << xev.text();
  const auto wheel = xev.reports("ButtonPress");
  for (std::size_t i = 1; i < wheel.size(); ++i) {
    EXPECT_EQ(wheel[i].detail, i <= 3 ? 5u : 6u) << i;
    EXPECT_EQ(wheel[i].x, 100);
    EXPECT_EQ(wheel[i].y, 100);
  }
  const auto pointer = corePointer(session.dpy());
  EXPECT_EQ(pointer.x, 1500);
  EXPECT_EQ(pointer.y, 900);
  EXPECT_TRUE(toolDevices(session.dpy()).empty());
}

// A drag stopped half way, by a person's input on the ordinary devices or by a signal that
// would end the tool: the target gets the release where the drag stopped, and no button
// stays held anywhere.
TEST(X11Pointer, PersonsInputOrASignalDuringADragStopsItWithTheButtonReleased) {
  struct Case {
    const char* name;
    std::vector<std::string> person;  // xdotool's arguments, or empty for a signal
    int signal;                       // the host's signal, or 0
    const char* code;
  };
  const Case cases[] = {
      {"click", {"click", "1"}, 0, "user_interrupted"},
      {"key press", {"key", "a"}, 0, "user_interrupted"},
      {"held button", {"mousedown", "1"}, 0, "user_interrupted"},
      {"SIGTERM", {}, SIGTERM, "cancelled"},
      {"SIGINT", {}, SIGINT, "cancelled"},
      {"SIGHUP", {}, SIGHUP, "cancelled"},
  };
  XSession session;
  EventTester xev(session, "400x300+200+150");
  ASSERT_NE(xev.window(), 0u);
  ASSERT_TRUE(session.waitUntilActive(xev.window()));
  warpCorePointer(session.dpy(), 1500, 900);  // the person clicks on the bare desktop
  const auto capture = captureOf(session, XEV, false);
  ASSERT_EQ(capture["ok"], true) << capture;
  const double x0 = capture["bounds"]["x"].get<double>(), y0 = capture["bounds"]["y"].get<double>();

  std::size_t drags = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A click on the bare desktop takes the focus from the window: give it back.
    session.run({"xdotool", "windowactivate", std::to_string(xev.window())});
    ASSERT_TRUE(session.waitUntilActive(xev.window()));
    Options options;
    options.args = {"--computer-pointer"};
    options.env = {session.displayEnv()};
    Process tool(options);
    tool.write(pointerRequest(capture, XEV, "drag", 50, 40, {{"x2", x0 + 290}, {"y2", y0 + 160}}).dump());
    tool.closeInput();
    // Lines: the action point, the move, the press, then one per drag step. The tool is
    // held still meanwhile, so the input falls between two drag steps however loaded the
    // machine is.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(tool.nextLine(20)) << i << tool.wait(30).out;
    tool.signal(SIGSTOP);
    if (c.signal != 0) {
      tool.signal(c.signal);
    } else {
      std::vector<std::string> argv = {"xdotool"};
      argv.insert(argv.end(), c.person.begin(), c.person.end());
      EXPECT_EQ(session.run(argv), 0);
    }
    tool.signal(SIGCONT);
    const auto result = tool.wait(30);
    EXPECT_EQ(result.status, 0);
    ASSERT_GE(result.lines.size(), 2u) << result.out;
    EXPECT_EQ(result.lines[result.lines.size() - 2], json({{"type", "pointer_hide"}}));
    EXPECT_EQ(lastLine(result)["code"], c.code) << result.out;
    if (std::string(c.code) == "user_interrupted") {
      EXPECT_EQ(lastLine(result)["message"], INTERRUPTED);
    }

    ++drags;
    ASSERT_TRUE(eventually([&] { return xev.reports("ButtonRelease").size() == drags; })) << xev.text();
    EXPECT_EQ(xev.reports("ButtonPress").size(), drags);
    EXPECT_NE(xev.reports("ButtonRelease").back().x, 290);  // released where the drag stopped, short of the end
    EXPECT_TRUE(toolDevices(session.dpy()).empty());        // the tool's master, with its button, is gone
    if (!c.person.empty() && c.person[0] == "mousedown") {
      EXPECT_EQ(session.run({"xdotool", "mouseup", "1"}), 0);
    }
    EXPECT_TRUE(eventually([&] { return corePointer(session.dpy()).buttons == 0; }));
  }
}

// An override-redirect window that takes no input: clicks pass through it.
void clickThroughWindow(XSession& session, int x, int y, unsigned width, unsigned height) {
  Display* dpy = session.dpy();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0x00ff00;
  const Window window = XCreateWindow(dpy, DefaultRootWindow(dpy), x, y, width, height, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  const XserverRegion nothing = XFixesCreateRegion(dpy, nullptr, 0);
  XFixesSetWindowShapeRegion(dpy, window, ShapeInput, 0, 0, nothing);
  XFixesDestroyRegion(dpy, nothing);
  XMapRaised(dpy, window);
  XSync(dpy, False);
  session.waitUntilViewable(window, true);
}

TEST(X11Pointer, BackgroundActionOnACoveredPointIsRefused) {
  XSession session;
  EventTester xev(session, "400x300+200+150");
  ASSERT_NE(xev.window(), 0u);
  // An xterm over the right half of xev's window, in front.
  const Window cover = session.waitForWindow(startXterm(session, "Cover", "40x30+420+100", "#ff0000"));
  ASSERT_NE(cover, 0u);
  ASSERT_TRUE(session.waitUntilActive(cover));
  const auto capture = captureOf(session, XEV, true);
  ASSERT_EQ(capture["ok"], true) << capture;

  const auto covered =
      runTool(session, "--computer-pointer", pointerRequest(capture, XEV, "click", 350, 150, {{"background", true}}).dump());
  EXPECT_EQ(covered.status, 0);
  EXPECT_EQ(covered.lines, (std::vector<json>{{{"type", "pointer_hide"}},
                                              {{"ok", false}, {"code", "app_changed"}, {"message", CHANGED}}}))
      << covered.out;
  // The uncovered left part takes the click, through a window that lets clicks through
  // (an empty input shape, as the pointer overlay has) lying over it.
  const double x0 = capture["bounds"]["x"].get<double>(), y0 = capture["bounds"]["y"].get<double>();
  clickThroughWindow(session, int(x0) + 30, int(y0) + 120, 80, 80);
  const auto open =
      runTool(session, "--computer-pointer", pointerRequest(capture, XEV, "click", 60, 150, {{"background", true}}).dump());
  EXPECT_EQ(lastLine(open), json({{"ok", true}, {"delivery", "process_event"}, {"background", true},
                                  {"physicalPointerUnchanged", true}}))
      << open.out;
  ASSERT_TRUE(eventually([&] { return xev.reports("ButtonRelease").size() == 1; })) << xev.text();
  // Only that click arrived: the refused one never did.
  ASSERT_EQ(xev.reports("ButtonPress").size(), 1u);
  EXPECT_EQ(xev.reports("ButtonPress")[0].x, 60);
  EXPECT_TRUE(toolDevices(session.dpy()).empty());
}

TEST(X11Pointer, AMasterLeftByADeadRunIsRemovedAndALiveOnesIsKept) {
  XSession session;
  EventTester xev(session, "400x300+200+150");
  ASSERT_NE(xev.window(), 0u);
  ASSERT_TRUE(session.waitUntilActive(xev.window()));
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  for (pid_t owner : {dead, getpid()}) {
    const std::string name = "quillaven-helper pointer of " + std::to_string(owner);
    XIAddMasterInfo addition{};
    addition.type = XIAddMaster;
    addition.name = const_cast<char*>(name.c_str());
    addition.send_core = True;
    addition.enable = True;
    XIChangeHierarchy(session.dpy(), reinterpret_cast<XIAnyHierarchyChangeInfo*>(&addition), 1);
  }
  XSync(session.dpy(), False);
  ASSERT_EQ(toolDevices(session.dpy()).size(), 8u);  // two masters, each with two slaves

  const auto capture = captureOf(session, XEV, false);
  ASSERT_EQ(capture["ok"], true) << capture;
  const auto result = runTool(session, "--computer-pointer", pointerRequest(capture, XEV, "click", 50, 50).dump());
  EXPECT_EQ(lastLine(result)["ok"], true) << result.out;
  const std::string live = "quillaven-helper pointer of " + std::to_string(getpid());
  auto left = toolDevices(session.dpy());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{live + " XTEST keyboard", live + " XTEST pointer", live + " keyboard",
                                            live + " pointer"}));
}

}  // namespace
}  // namespace qh::test
