#pragma once
// A private system bus for one end-to-end test, optionally with a stand-in for the desktop's
// session service on it (python3-dbusmock's logind template). The tool joins the bus
// through `systemBusEnv()`; the test adds sessions and changes them while the tool runs.
#include <sys/types.h>

#include <string>

namespace qh::test {

class PrivateSystemBus {
 public:
  // Returns once the bus listens: on `socketPath` when given, else where the daemon likes.
  explicit PrivateSystemBus(const std::string& socketPath = "");
  ~PrivateSystemBus();  // returns once the daemon has gone
  PrivateSystemBus(const PrivateSystemBus&) = delete;
  PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

  // "DBUS_SYSTEM_BUS_ADDRESS=...", for the tool's environment.
  std::string systemBusEnv() const { return "DBUS_SYSTEM_BUS_ADDRESS=" + address_; }
  // Runs dbus-send on this bus with `arguments` (shell words); true when it succeeded.
  bool send(const std::string& arguments) const;

 private:
  std::string address_;
  pid_t daemon_ = 0;
};

class FakeLoginService {
 public:
  explicit FakeLoginService(const PrivateSystemBus& bus);  // returns once the service owns its name
  ~FakeLoginService();
  FakeLoginService(const FakeLoginService&) = delete;
  FakeLoginService& operator=(const FakeLoginService&) = delete;

  // A session with identifier `id` (as XDG_SESSION_ID names it), active or not, unlocked.
  void addSession(const std::string& id, bool active);
  void setActive(const std::string& id, bool active);
  void setLockedHint(const std::string& id, bool locked);
  // From now on the service answers that every process belongs to session `id`.
  void answerEveryProcessWith(const std::string& id);

 private:
  void mustSend(const std::string& arguments);
  const PrivateSystemBus& bus_;
  pid_t service_ = 0;
};

}  // namespace qh::test
