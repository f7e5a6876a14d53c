#include <gtest/gtest.h>

#include "tests/x11/x_command_output.h"
#include "tests/x11/x_login_service.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace qh::test {
namespace {

constexpr const char* LOGIN = "--dest=org.freedesktop.login1 ";
constexpr const char* MANAGER = "/org/freedesktop/login1 ";

std::string sessionObject(const std::string& id) { return "/org/freedesktop/login1/session/" + id + " "; }
const char* boolean(bool value) { return value ? "boolean:true" : "boolean:false"; }

// Alive, and not a zombie that nobody has reaped yet.
bool running(pid_t pid) {
  if (kill(pid, 0) != 0) return false;
  const auto stat = outputOf("cat /proc/" + std::to_string(pid) + "/stat 2>/dev/null");
  const auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

}  // namespace

PrivateSystemBus::PrivateSystemBus(const std::string& socketPath) {
  // The session configuration lets anyone own any name, as the stand-in service needs; the
  // daemon forks and prints its address and process id.
  std::string command = "dbus-daemon --session --fork --print-address=1 --print-pid=1";
  if (!socketPath.empty()) {
    unlink(socketPath.c_str());  // left by an earlier daemon on the same path
    command += " --address=unix:path=" + socketPath;
  }
  const auto printed = outputOf(command);
  const auto newline = printed.find('\n');
  if (newline == std::string::npos) throw std::runtime_error("no private bus");
  // With a path of its own the bus is named as the system bus is, without the daemon's
  // guid, so that a later daemon on the same path is the same bus to its clients.
  address_ = socketPath.empty() ? printed.substr(0, newline) : "unix:path=" + socketPath;
  daemon_ = static_cast<pid_t>(std::stol(printed.substr(newline + 1)));
}

PrivateSystemBus::~PrivateSystemBus() {
  if (daemon_ <= 0) return;
  // Not our child (the daemon forked away): watched until its process id is free.
  kill(daemon_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (running(daemon_) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

bool PrivateSystemBus::send(const std::string& arguments) const {
  const auto command = "DBUS_SYSTEM_BUS_ADDRESS='" + address_ + "' dbus-send --system --print-reply " + arguments +
                       " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

FakeLoginService::FakeLoginService(const PrivateSystemBus& bus) : bus_(bus) {
  const auto env = bus.systemBusEnv();
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(const_cast<char*>(env.c_str()));
  envp.push_back(nullptr);
  // Debian's python3-dbusmock belongs to the system's Python, whatever else is on the path.
  const char* argv[] = {"/usr/bin/python3", "-m", "dbusmock", "--system", "--template", "logind", nullptr};
  // It logs every call on its standard output: kept out of the test's.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&service_, argv[0], &quiet, nullptr, const_cast<char**>(argv), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) throw std::runtime_error("the stand-in session service did not start");
  // Python and its D-Bus modules take a while to load on a busy machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto probe = std::string(LOGIN) + MANAGER +
                     "org.freedesktop.DBus.Properties.Get string:org.freedesktop.login1.Manager string:IdleHint";
  while (!bus_.send(probe)) {
    if (waitpid(service_, nullptr, WNOHANG) == service_) {
      service_ = 0;
      throw std::runtime_error("the stand-in session service ended (is python3-dbusmock installed?)");
    }
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the session service did not appear");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

FakeLoginService::~FakeLoginService() { stop(service_); }

void FakeLoginService::mustSend(const std::string& arguments) {
  ASSERT_TRUE(bus_.send(std::string(LOGIN) + arguments)) << arguments;
}

void FakeLoginService::addSession(const std::string& id, bool active) {
  mustSend(std::string(MANAGER) + "org.freedesktop.DBus.Mock.AddSession string:" + id +
           " string:seat0 uint32:1000 string:person " + boolean(active));
}

void FakeLoginService::setActive(const std::string& id, bool active) {
  mustSend(sessionObject(id) + "org.freedesktop.DBus.Properties.Set string:org.freedesktop.login1.Session " +
           "string:Active variant:" + boolean(active));
}

void FakeLoginService::setLockedHint(const std::string& id, bool locked) {
  mustSend(sessionObject(id) + "org.freedesktop.login1.Session.SetLockedHint " + boolean(locked));
}

void FakeLoginService::answerEveryProcessWith(const std::string& id) {
  mustSend(std::string(MANAGER) +
           "org.freedesktop.DBus.Mock.AddMethod string:org.freedesktop.login1.Manager string:GetSessionByPID "
           "string:u string:o 'string:ret = \"/org/freedesktop/login1/session/" +
           id + "\"'");
}

}  // namespace qh::test
