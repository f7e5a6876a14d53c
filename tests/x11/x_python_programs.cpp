#include <gtest/gtest.h>

#include "tests/x11/x_python_programs.h"

#include <chrono>
#include <thread>
#include <vector>

namespace qh::test {
namespace {

constexpr double WINDOW_WAIT_SECONDS = 60;

std::vector<unsigned long> cardinals(Display* dpy, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 4096, False, AnyPropertyType, &type, &format,
                         &items, &remaining, &data) == Success &&
      format == 32 && data) {
    const auto* values = reinterpret_cast<unsigned long*>(data);
    out.assign(values, values + items);
  }
  if (data) XFree(data);
  return out;
}

std::string title(Display* dpy, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &items, &remaining, &data) == Success &&
      data && format == 8) {
    text.assign(reinterpret_cast<char*>(data), items);
  }
  if (data) XFree(data);
  return text;
}

Window windowTitled(Display* dpy, pid_t pid, const std::string& wanted) {
  for (const auto window : cardinals(dpy, DefaultRootWindow(dpy), "_NET_CLIENT_LIST")) {
    const auto owner = cardinals(dpy, window, "_NET_WM_PID");
    XWindowAttributes attributes;
    if (owner.empty() || owner.front() != static_cast<unsigned long>(pid)) continue;
    if (title(dpy, window) != wanted) continue;
    if (XGetWindowAttributes(dpy, window, &attributes) && attributes.map_state == IsViewable) return window;
  }
  return 0;
}

}  // namespace

pid_t startPythonFixture(XSession& session, const std::string& script, const std::string& applicationId,
                      const std::vector<std::string>& more) {
  // The system's Python, which has the GTK bindings, whatever else the PATH offers.
  std::vector<std::string> argv = {"/usr/bin/python3", std::string(QH_SOURCE_DIR) + "/tests/x11/fixtures/" + script,
                                   applicationId};
  argv.insert(argv.end(), more.begin(), more.end());
  return session.start(argv);
}

Window waitForWindowTitled(XSession& session, pid_t pid, const std::string& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(WINDOW_WAIT_SECONDS);
  while (std::chrono::steady_clock::now() < deadline) {
    if (const Window window = windowTitled(session.dpy(), pid, wanted)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

WindowArea windowArea(Display* dpy, Window window) {
  XWindowAttributes attributes;
  WindowArea area;
  Window child = 0;
  if (XGetWindowAttributes(dpy, window, &attributes) &&
      XTranslateCoordinates(dpy, window, attributes.root, 0, 0, &area.x, &area.y, &child)) {
    area.width = attributes.width;
    area.height = attributes.height;
  }
  return area;
}

}  // namespace qh::test
