#pragma once
// The buses an X session needs for accessibility: a session bus and the accessibility bus
// that its launcher starts (announced on the root window, which needs the server's
// -noreset). Programs the session starts afterwards join them; the tool joins them through
// `sessionBusEnv()`. GoogleTest must be included before this header.
#include <sys/types.h>

#include <string>

#include "tests/harness.h"
#include "tests/x11/x_session.h"

namespace qh::test {

class AccessibilityBus {
 public:
  explicit AccessibilityBus(XSession& session);  // returns once the accessibility bus is announced
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  // "DBUS_SESSION_BUS_ADDRESS=...", for the tool's environment.
  std::string sessionBusEnv() const { return "DBUS_SESSION_BUS_ADDRESS=" + sessionAddress_; }
  // Waits until `count` applications have joined the accessibility bus.
  bool waitForApplications(int count);

 private:
  std::string sessionAddress_;
  std::string accessibilityAddress_;
  pid_t sessionDaemon_ = 0;
};

// Runs the tool in `mode` with `input` on the session's display, joined to the buses.
inline Result runWithBus(const XSession& session, const AccessibilityBus& bus, const std::string& mode,
                         const std::string& input) {
  Options options;
  options.args = {mode};
  options.input = input;
  options.env = {session.displayEnv(), bus.sessionBusEnv()};
  return run(options);
}

}  // namespace qh::test
