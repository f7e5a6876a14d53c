#include <gtest/gtest.h>

#include "tests/x11/x_eventually.h"
#include "tests/x11/x_session.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace qh::test {
namespace {

using Clock = std::chrono::steady_clock;

// Polls `ready` every 20 ms for up to `seconds`.
std::vector<unsigned long> longs(Display* dpy, Window window, const char* name) {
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

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XSession::XSession(const std::vector<std::string>& serverOptions) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  // The server picks a free display number and writes it to the pipe once it listens.
  std::vector<std::string> server = {"Xvfb",         "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     "1600x1000x24", "-nolisten",  "tcp",                  "-noreset"};
  server.insert(server.end(), serverOptions.begin(), serverOptions.end());
  children_.push_back(spawn(server, fds[1]));
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  display_ = ":" + number;
  XSetErrorHandler(ignoreErrors);
  dpy_ = XOpenDisplay(display_.c_str());
  if (!dpy_) throw std::runtime_error("no connection to " + display_);
  start({"openbox", "--sm-disable"});
  // The manager names itself before it handles requests: it is ready once it has taken a
  // window of ours in (mapped it in a frame of its own).
  const Window probe = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(dpy_, probe);
  XSync(dpy_, False);
  const bool managed = eventually([&] {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy_, probe, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    return parent != root;
  });
  XDestroyWindow(dpy_, probe);
  XSync(dpy_, False);
  if (!managed) throw std::runtime_error("openbox did not start");
}

XSession::~XSession() {
  if (dpy_) XCloseDisplay(dpy_);
  // Programs first, the server last.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) kill(*it, SIGTERM);
  for (const pid_t child : children_) waitpid(child, nullptr, 0);
}

pid_t XSession::spawn(const std::vector<std::string>& argv, int keepFd) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!display_.empty()) setenv("DISPLAY", display_.c_str(), 1);
    for (const auto& [name, value] : environment_) setenv(name.c_str(), value.c_str(), 1);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    if (keepFd < 0) dup2(devNull, 2);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

void XSession::setEnvironment(const std::string& name, const std::string& value) {
  environment_.emplace_back(name, value);
}

pid_t XSession::start(const std::vector<std::string>& argv) {
  const pid_t pid = spawn(argv);
  children_.push_back(pid);
  return pid;
}

int XSession::run(const std::vector<std::string>& argv) {
  int status = 0;
  waitpid(spawn(argv), &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Window XSession::waitForWindow(pid_t pid) {
  return waitForWindowWhere([&](Window window) {
    const auto owner = longs(dpy_, window, "_NET_WM_PID");
    return !owner.empty() && owner.front() == static_cast<unsigned long>(pid);
  });
}

Window XSession::waitForWindowNamed(const std::string& title) {
  return waitForWindowWhere([&](Window window) {
    char* name = nullptr;
    const bool named = XFetchName(dpy_, window, &name) && name && title == name;
    if (name) XFree(name);
    return named;
  });
}

Window XSession::waitForWindowWhere(const std::function<bool(Window)>& wanted) {
  Window found = 0;
  eventually([&] {
    for (const auto window : longs(dpy_, DefaultRootWindow(dpy_), "_NET_CLIENT_LIST")) {
      XWindowAttributes attributes;
      if (wanted(window) && XGetWindowAttributes(dpy_, window, &attributes) && attributes.map_state == IsViewable) {
        found = window;
        return true;
      }
    }
    return false;
  });
  return found;
}

bool XSession::waitUntilActive(Window window) {
  return eventually([&] {
    const auto active = longs(dpy_, DefaultRootWindow(dpy_), "_NET_ACTIVE_WINDOW");
    return !active.empty() && active.front() == window;
  });
}

bool XSession::waitUntilViewable(Window window, bool viewable) {
  return eventually([&] {
    XWindowAttributes attributes;
    return XGetWindowAttributes(dpy_, window, &attributes) && (attributes.map_state == IsViewable) == viewable;
  });
}

}  // namespace qh::test
