// The managed windows' descriptions read in one batch: the same owners, kinds, states and
// bounds as asking the server one property at a time, the process of a window that names
// none, a window gone before the server reads the requests left out, and a listing scope
// answering from one reading.
#include "tests/x11/keyboard/keyboard_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_managed_windows.h"
#include "platform/x11/x11_window_descriptions.h"
#include "tests/x11/x_eventually.h"
#include "tests/x11/x_own_window.h"

namespace qh::test {
namespace {

using platform::x11::LAYER_ABOVE;
using platform::x11::LAYER_DOCK;
using platform::x11::LAYER_NORMAL;
using platform::x11::ManagedWindow;
using platform::x11::PendingDescriptions;

struct Sample {
  const char* windowClass;  // null for none
  std::optional<long> pid;
  const char* gtkApplicationId;  // null for none
  const char* type;
  std::vector<const char*> states;
  bool mapped;
  std::int64_t layer;
  bool desktop;
};

void setAtoms(Display* dpy, Window window, const char* property, const std::vector<const char*>& names) {
  std::vector<long> atoms;
  for (const char* name : names) atoms.push_back(static_cast<long>(XInternAtom(dpy, name, False)));
  XChangeProperty(dpy, window, XInternAtom(dpy, property, False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// An override-redirect window, so that no window manager changes what the test set.
Window sampleWindow(Display* dpy, const Sample& sample, int index) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window window = XCreateWindow(dpy, DefaultRootWindow(dpy), 10 + 40 * index, 20 + 30 * index,
                                      static_cast<unsigned>(100 + index), static_cast<unsigned>(60 + index), 0,
                                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  if (sample.windowClass) {
    XClassHint hint{const_cast<char*>("sample"), const_cast<char*>(sample.windowClass)};
    XSetClassHint(dpy, window, &hint);
  }
  if (sample.pid) {
    XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&*sample.pid), 1);
  }
  if (sample.gtkApplicationId) {
    XChangeProperty(dpy, window, XInternAtom(dpy, "_GTK_APPLICATION_ID", False),
                    XInternAtom(dpy, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(sample.gtkApplicationId),
                    static_cast<int>(std::strlen(sample.gtkApplicationId)));
  }
  setAtoms(dpy, window, "_NET_WM_WINDOW_TYPE", {sample.type});
  setAtoms(dpy, window, "_NET_WM_STATE", sample.states);
  if (sample.mapped) XMapWindow(dpy, window);
  return window;
}

const Sample SAMPLES[] = {
    {"Editor", 4242, nullptr, "_NET_WM_WINDOW_TYPE_NORMAL", {}, true, LAYER_NORMAL, false},
    {"Notes", 4243, "org.example.Notes", "_NET_WM_WINDOW_TYPE_DIALOG", {}, true, LAYER_NORMAL, false},
    {"Panel", 4244, nullptr, "_NET_WM_WINDOW_TYPE_DOCK", {}, true, LAYER_DOCK, false},
    {"Palette", 4245, nullptr, "_NET_WM_WINDOW_TYPE_UTILITY", {"_NET_WM_STATE_HIDDEN"}, false, LAYER_ABOVE, false},
    {"Pinned", std::nullopt, nullptr, "_NET_WM_WINDOW_TYPE_NORMAL", {"_NET_WM_STATE_ABOVE"}, true, LAYER_ABOVE, false},
    {"Desk", 4246, nullptr, "_NET_WM_WINDOW_TYPE_DESKTOP", {}, true, LAYER_NORMAL, true},
};
const Sample& PINNED = SAMPLES[4];

// What asking the server one request at a time says of the window's place and size.
Rect areaOf(Display* dpy, Window window) {
  XWindowAttributes attributes;
  int x = 0, y = 0;
  Window child = 0;
  XGetWindowAttributes(dpy, window, &attributes);
  XTranslateCoordinates(dpy, window, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
  return {double(x), double(y), double(attributes.width), double(attributes.height)};
}

class X11WindowDescriptions : public ::testing::Test {
 protected:
  void SetUp() override {
    useSessionDisplay(session_);
    dpy_ = platform::x11::openPrivateDisplay();  // the backend's own error handling
    ASSERT_NE(dpy_, nullptr);
  }
  void TearDown() override {
    if (dpy_) XCloseDisplay(dpy_);
  }
  XSession session_{{"-listen", "tcp"}};  // for a client whose process the server does not know
  Display* dpy_ = nullptr;
};

TEST_F(X11WindowDescriptions, EqualWhatEachPropertyAskedAloneSays) {
  Display* test = session_.dpy();
  std::vector<Window> ids;
  for (const auto& sample : SAMPLES) ids.push_back(sampleWindow(test, sample, static_cast<int>(ids.size())));
  XSync(test, False);

  const auto windows = PendingDescriptions(platform::x11::xcbOf(dpy_), ids).collect();
  ASSERT_EQ(windows.size(), std::size(SAMPLES));
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const Sample& sample = SAMPLES[i];
    const ManagedWindow& window = windows[i];
    SCOPED_TRACE(sample.windowClass);
    EXPECT_EQ(window.id, ids[i]);
    // A window that names no process is the test's own, made on a local connection.
    EXPECT_EQ(window.owner.pid, std::int32_t(sample.pid.value_or(getpid())));
    EXPECT_EQ(window.owner.applicationId, sample.gtkApplicationId ? sample.gtkApplicationId : sample.windowClass);
    EXPECT_EQ(window.layer, sample.layer);
    EXPECT_EQ(window.desktop, sample.desktop);
    EXPECT_EQ(window.viewable, sample.mapped);
    EXPECT_EQ(window.hidden, !sample.states.empty() && std::string(sample.states[0]) == "_NET_WM_STATE_HIDDEN");
    const Rect expected = areaOf(test, ids[i]);
    EXPECT_EQ(window.frame.x, expected.x);
    EXPECT_EQ(window.frame.y, expected.y);
    EXPECT_EQ(window.frame.width, expected.width);
    EXPECT_EQ(window.frame.height, expected.height);
  }
}

// A window without "_NET_WM_PID" takes its client's process, which the server knows for a
// client on its own machine only: a client over TCP (as from another machine) gives none.
// Where the window names no class either, the program's name is the identifier.
TEST_F(X11WindowDescriptions, AWindowThatNamesNoProcessTakesItsLocalClients) {
  Display* remote = XOpenDisplay(session_.tcpDisplay().c_str());
  ASSERT_NE(remote, nullptr);
  Sample unnamed = PINNED;
  unnamed.windowClass = nullptr;
  Sample named = PINNED;
  named.pid = 4242;  // the window's word comes first, though the client is this process
  struct Case {
    Display* client;
    const Sample& sample;
    std::optional<std::int32_t> pid;
    std::optional<std::string> applicationId;
  };
  const Case cases[] = {
      {session_.dpy(), PINNED, getpid(), "Pinned"},
      {session_.dpy(), unnamed, getpid(), "x11_keyboard_tests"},
      {session_.dpy(), named, 4242, "Pinned"},
      {remote, PINNED, std::nullopt, "Pinned"},
      {remote, unnamed, std::nullopt, std::nullopt},
  };
  std::vector<Window> ids;
  for (const auto& c : cases) {
    ids.push_back(sampleWindow(c.client, c.sample, static_cast<int>(ids.size())));
    XSync(c.client, False);
  }

  const auto windows = PendingDescriptions(platform::x11::xcbOf(dpy_), ids).collect();
  ASSERT_EQ(windows.size(), std::size(cases));
  for (std::size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(windows[i].owner.pid, cases[i].pid);
    EXPECT_EQ(windows[i].owner.applicationId, cases[i].applicationId);
    const auto alone = platform::x11::windowOwner(platform::x11::xcbOf(dpy_), ids[i]);  // the front app's way
    EXPECT_EQ(alone.pid, cases[i].pid);
    EXPECT_EQ(alone.applicationId, cases[i].applicationId);
  }
  XCloseDisplay(remote);
}

// Without the extension the window is left without a process, and the connection goes on
// (xcb would close it on a request of an extension the server lacks).
TEST(X11WindowDescriptionsWithoutXResource, AWindowThatNamesNoProcessHasNone) {
  XSession session({"-extension", "X-Resource"});
  useSessionDisplay(session);
  Display* dpy = platform::x11::openPrivateDisplay();
  ASSERT_NE(dpy, nullptr);
  Sample unnamed = PINNED;
  unnamed.windowClass = nullptr;
  const std::vector<Window> ids = {sampleWindow(session.dpy(), PINNED, 0), sampleWindow(session.dpy(), unnamed, 1),
                                   sampleWindow(session.dpy(), SAMPLES[0], 2)};
  XSync(session.dpy(), False);

  for (int reading = 0; reading < 2; ++reading) {
    const auto windows = PendingDescriptions(platform::x11::xcbOf(dpy), ids).collect();
    ASSERT_EQ(windows.size(), 3u) << reading;
    EXPECT_EQ(windows[0].owner.pid, std::nullopt);
    EXPECT_EQ(windows[0].owner.applicationId, "Pinned");
    EXPECT_EQ(windows[1].owner.pid, std::nullopt);
    EXPECT_EQ(windows[1].owner.applicationId, std::nullopt);
    EXPECT_EQ(windows[2].owner.pid, 4242);
    EXPECT_EQ(platform::x11::windowOwner(platform::x11::xcbOf(dpy), ids[0]).pid, std::nullopt);
  }
  EXPECT_EQ(xcb_connection_has_error(XGetXCBConnection(dpy)), 0);
  XCloseDisplay(dpy);
}

// The requests wait in the connection until the first reply is awaited; the window is
// destroyed on another connection before that, so the server reads them after it is gone.
TEST_F(X11WindowDescriptions, AWindowGoneBeforeTheRepliesIsLeftOut) {
  Display* test = session_.dpy();
  std::vector<Window> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(sampleWindow(test, SAMPLES[0], i));
  XSync(test, False);

  PendingDescriptions pending(platform::x11::xcbOf(dpy_), ids);
  XDestroyWindow(test, ids[1]);
  XSync(test, False);
  const auto windows = pending.collect();

  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].id, ids[0]);
  EXPECT_EQ(windows[1].id, ids[2]);
  // The server's errors were taken with the replies: none is left for Xlib's handler.
  platform::x11::resetErrors();
  EXPECT_FALSE(platform::x11::errorsSinceReset(dpy_));
}

bool listed(const std::vector<ManagedWindow>& windows, Window id) {
  return std::any_of(windows.begin(), windows.end(), [id](const ManagedWindow& w) { return w.id == id; });
}

// Managed windows (not override-redirect), so that the window manager's stacking list holds them.
Window managedWindow(Display* dpy, const char* className, int x) {
  const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, 40, 200, 120, 0, 0, 0xffffff);
  showAsOwnApp(dpy, window, "scoped", className);
  return window;
}

TEST_F(X11WindowDescriptions, AScopeAnswersFromOneReadingAndTheNextReadsAfresh) {
  Display* test = session_.dpy();
  const Window first = managedWindow(test, "First", 10);
  ASSERT_TRUE(session_.waitUntilActive(first));
  ASSERT_TRUE(eventually([&] { return listed(platform::x11::managedWindows(platform::x11::xcbOf(dpy_)), first); }));

  std::optional<platform::x11::ListingScope> scope(std::in_place);
  const auto before = platform::x11::managedWindows(platform::x11::xcbOf(dpy_));
  EXPECT_EQ(platform::x11::activeWindow(platform::x11::xcbOf(dpy_)), first);
  const Window second = managedWindow(test, "Second", 300);
  ASSERT_TRUE(session_.waitUntilActive(second));
  const auto during = platform::x11::managedWindows(platform::x11::xcbOf(dpy_));
  EXPECT_FALSE(listed(during, second));
  EXPECT_EQ(during.size(), before.size());
  EXPECT_EQ(platform::x11::activeWindow(platform::x11::xcbOf(dpy_)), first);

  scope.reset();
  EXPECT_TRUE(eventually([&] { return listed(platform::x11::managedWindows(platform::x11::xcbOf(dpy_)), second); }));
  EXPECT_EQ(platform::x11::activeWindow(platform::x11::xcbOf(dpy_)), second);
}

}  // namespace
}  // namespace qh::test
