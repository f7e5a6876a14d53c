#pragma once
// A private connection to the system bus, for the few questions the tool asks the desktop's
// services there. Every call waits a bounded time: a bus or service that does not answer
// costs one call its time-out, and then the bus is left alone for a while, so that a hung
// bus can delay only a rare tap and never stops the tool.
#include <dbus/dbus.h>

#include <chrono>
#include <memory>

namespace qh::platform::x11 {

struct MessageUnref {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

class SystemBus {
 public:
  SystemBus() = default;
  ~SystemBus();
  SystemBus(const SystemBus&) = delete;
  SystemBus& operator=(const SystemBus&) = delete;

  // Sends a method call and returns its reply; nothing when there is no bus, the call
  // failed or no answer came in time.
  Message call(Message request);
  // Counts the connections opened so far: what was learnt on an older connection (an object
  // path, say) may be stale on a newer one, after the bus or a service restarted.
  unsigned connectionCount() const { return connections_; }

 private:
  bool connect();
  void disconnect();
  bool resting() const;

  DBusConnection* connection_ = nullptr;
  std::chrono::steady_clock::time_point restUntil_{};
  unsigned connections_ = 0;
};

}  // namespace qh::platform::x11
