#include "platform/x11/bus/x11_login_session.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/x11/bus/x11_system_bus.h"

namespace qh::platform::x11 {
namespace {

constexpr const char* LOGIN_SERVICE = "org.freedesktop.login1";
constexpr const char* LOGIN_MANAGER_PATH = "/org/freedesktop/login1";
constexpr const char* LOGIN_MANAGER = "org.freedesktop.login1.Manager";
constexpr const char* LOGIN_SESSION = "org.freedesktop.login1.Session";

// A manager call with one argument of `type` whose reply is an object path.
std::string sessionPath(SystemBus& bus, const char* method, int type, const void* argument) {
  Message request(dbus_message_new_method_call(LOGIN_SERVICE, LOGIN_MANAGER_PATH, LOGIN_MANAGER, method));
  if (!request || !dbus_message_append_args(request.get(), type, argument, DBUS_TYPE_INVALID)) return {};
  const Message reply = bus.call(std::move(request));
  const char* path = nullptr;
  if (!reply || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID))
    return {};
  return path;
}

// The session that holds this process, else the one the environment names: a process
// started by a user service manager sits outside any session but inherits the variable.
std::string findSessionPath(SystemBus& bus) {
  const dbus_uint32_t pid = static_cast<dbus_uint32_t>(getpid());
  if (auto path = sessionPath(bus, "GetSessionByPID", DBUS_TYPE_UINT32, &pid); !path.empty()) return path;
  const char* id = std::getenv("XDG_SESSION_ID");
  if (!id || !*id) return {};
  return sessionPath(bus, "GetSession", DBUS_TYPE_STRING, &id);
}

// Reads Active and LockedHint from a Properties.GetAll reply (a{sv}); both must be there.
std::optional<LoginSessionState> stateFrom(DBusMessage* reply) {
  DBusMessageIter dict, entry, value;
  if (!dbus_message_iter_init(reply, &dict) || dbus_message_iter_get_arg_type(&dict) != DBUS_TYPE_ARRAY)
    return std::nullopt;
  LoginSessionState state;
  int found = 0;
  for (dbus_message_iter_recurse(&dict, &entry); dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&entry)) {
    DBusMessageIter field;
    dbus_message_iter_recurse(&entry, &field);
    const char* name = nullptr;
    dbus_message_iter_get_basic(&field, &name);
    dbus_message_iter_next(&field);
    dbus_message_iter_recurse(&field, &value);
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_BOOLEAN) continue;
    dbus_bool_t flag = FALSE;
    dbus_message_iter_get_basic(&value, &flag);
    if (std::strcmp(name, "Active") == 0) {
      state.active = flag;
      found |= 1;
    } else if (std::strcmp(name, "LockedHint") == 0) {
      state.lockedHint = flag;
      found |= 2;
    }
  }
  if (found != 3) return std::nullopt;
  return state;
}

class LoginSession {
 public:
  std::optional<LoginSessionState> state() {
    const std::lock_guard lock(mutex_);
    if (path_.empty() || pathConnection_ != bus_.connectionCount()) {
      path_ = findSessionPath(bus_);
      pathConnection_ = bus_.connectionCount();
    }
    if (path_.empty()) return std::nullopt;
    Message request(dbus_message_new_method_call(LOGIN_SERVICE, path_.c_str(), DBUS_INTERFACE_PROPERTIES, "GetAll"));
    if (!request || !dbus_message_append_args(request.get(), DBUS_TYPE_STRING, &LOGIN_SESSION, DBUS_TYPE_INVALID))
      return std::nullopt;
    const Message reply = bus_.call(std::move(request));
    if (!reply) path_.clear();  // the session may have ended: look it up again next time
    return reply ? stateFrom(reply.get()) : std::nullopt;
  }

 private:
  std::mutex mutex_;
  SystemBus bus_;
  std::string path_;
  unsigned pathConnection_ = 0;
};

}  // namespace

std::optional<LoginSessionState> loginSessionState() {
  static LoginSession session;
  return session.state();
}

}  // namespace qh::platform::x11
