#include "platform/x11/bus/x11_system_bus.h"

#include <cstdlib>

namespace qh::platform::x11 {
namespace {

// Generous for a service that is merely busy (a healthy one answers in well under a
// millisecond), short enough that a tap whose answer waits on it is still reported promptly.
constexpr int CALL_TIMEOUT_MS = 500;
// After a call went unanswered, the bus is not asked again for this long.
constexpr auto REST_AFTER_TIMEOUT = std::chrono::seconds(10);

const char* systemBusAddress() {
  const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  return address && *address ? address : "unix:path=/var/run/dbus/system_bus_socket";
}

bool timedOut(const DBusError& error) {
  return dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) || dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT) ||
         dbus_error_has_name(&error, DBUS_ERROR_TIMED_OUT);
}

// Sends and waits for the reply; on failure leaves the error set and answers nothing.
Message sendAndWait(DBusConnection* connection, DBusMessage* request, DBusError& error) {
  return Message(dbus_connection_send_with_reply_and_block(connection, request, CALL_TIMEOUT_MS, &error));
}

// Drives the connection's authentication for at most one call's time-out. libdbus does not
// count it into a call's time-out: with a bus that accepts and never answers, the first
// call waited 15 s.
bool authenticated(DBusConnection* connection) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CALL_TIMEOUT_MS);
  while (!dbus_connection_get_is_authenticated(connection)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !dbus_connection_read_write(connection, static_cast<int>(left.count()))) return false;
  }
  return true;
}

}  // namespace

SystemBus::~SystemBus() { disconnect(); }

bool SystemBus::resting() const { return std::chrono::steady_clock::now() < restUntil_; }

// libdbus's own bus opening waits up to 25 s for the bus's greeting; the greeting is sent
// here by hand so that it waits no longer than any other call.
bool SystemBus::connect() {
  DBusError error;
  dbus_error_init(&error);
  connection_ = dbus_connection_open_private(systemBusAddress(), &error);
  if (!connection_) {
    dbus_error_free(&error);
    return false;
  }
  // The bus going away must end this connection, never the process.
  dbus_connection_set_exit_on_disconnect(connection_, FALSE);
  if (!authenticated(connection_)) {
    restUntil_ = std::chrono::steady_clock::now() + REST_AFTER_TIMEOUT;
    disconnect();
    return false;
  }
  Message hello(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"));
  Message reply = hello ? sendAndWait(connection_, hello.get(), error) : nullptr;
  const char* name = nullptr;
  if (!reply || !dbus_message_get_args(reply.get(), &error, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) ||
      !dbus_bus_set_unique_name(connection_, name)) {
    if (timedOut(error)) restUntil_ = std::chrono::steady_clock::now() + REST_AFTER_TIMEOUT;
    dbus_error_free(&error);
    disconnect();
    return false;
  }
  ++connections_;
  return true;
}

void SystemBus::disconnect() {
  if (!connection_) return;
  dbus_connection_close(connection_);
  dbus_connection_unref(connection_);
  connection_ = nullptr;
}

Message SystemBus::call(Message request) {
  if (!request || resting()) return nullptr;
  if (connection_ && !dbus_connection_get_is_connected(connection_)) disconnect();
  if (!connection_ && !connect()) return nullptr;
  DBusError error;
  dbus_error_init(&error);
  Message reply = sendAndWait(connection_, request.get(), error);
  // A bus that restarted since the last call shows only now: once more on a new connection.
  if (!reply && !dbus_connection_get_is_connected(connection_)) {
    dbus_error_free(&error);
    disconnect();
    if (!connect()) return nullptr;
    const Message again(dbus_message_copy(request.get()));  // the first copy is spent
    if (!again) return nullptr;
    reply = sendAndWait(connection_, again.get(), error);
  }
  if (!reply && timedOut(error)) {
    restUntil_ = std::chrono::steady_clock::now() + REST_AFTER_TIMEOUT;
    disconnect();  // the bus looks hung: after the rest, start with a fresh connection
  }
  dbus_error_free(&error);
  return reply;
}

}  // namespace qh::platform::x11
