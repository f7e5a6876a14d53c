#include <gtest/gtest.h>

#include "tests/x11/x_accessibility_bus.h"
#include "tests/x11/x_command_output.h"
#include "tests/x11/x_eventually.h"

#include <signal.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace qh::test {
namespace {

using Clock = std::chrono::steady_clock;

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The launcher's announcement of the accessibility bus on the root window.
std::string announcedAddress(Display* dpy) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  std::string address;
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "AT_SPI_BUS", False), 0, 1024, False,
                         AnyPropertyType, &type, &format, &items, &remaining, &data) == Success &&
      data && format == 8) {
    address.assign(reinterpret_cast<char*>(data), items);
  }
  if (data) XFree(data);
  return address;
}

}  // namespace

AccessibilityBus::AccessibilityBus(XSession& session) {
  // The daemon forks and prints its address and process id, then runs on its own.
  const auto printed = outputOf("dbus-daemon --session --fork --print-address=1 --print-pid=1");
  const auto newline = printed.find('\n');
  if (newline == std::string::npos) throw std::runtime_error("no session bus");
  sessionAddress_ = printed.substr(0, newline);
  sessionDaemon_ = static_cast<pid_t>(std::stol(firstLine(printed.substr(newline + 1))));
  session.setEnvironment("DBUS_SESSION_BUS_ADDRESS", sessionAddress_);
  session.start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"});
  if (!eventually([&] { return !(accessibilityAddress_ = announcedAddress(session.dpy())).empty(); }, 20))
    throw std::runtime_error("the accessibility bus was not announced");
}

AccessibilityBus::~AccessibilityBus() {
  // The launcher and its bus end with the session bus, or with the session's programs.
  if (sessionDaemon_ > 0) kill(sessionDaemon_, SIGTERM);
}

bool AccessibilityBus::waitForApplications(int count) {
  // The registry lists the applications as (bus name, object path) pairs, each path the
  // application's root (gdbus names the type only before the first).
  const std::string command = "gdbus call --address '" + accessibilityAddress_ +
                              "' --dest org.a11y.atspi.Registry --object-path /org/a11y/atspi/accessible/root "
                              "--method org.a11y.atspi.Accessible.GetChildren 2>/dev/null";
  return eventually(
      [&] {
        const auto listed = outputOf(command);
        int found = 0;
        const std::string root = "/org/a11y/atspi/accessible/root'";
        for (auto at = listed.find(root); at != std::string::npos; at = listed.find(root, at + 1)) ++found;
        return found >= count;
      },
      30);
}

}  // namespace qh::test
