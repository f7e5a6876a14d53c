#include "tests/wayland/sway_desktop.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/x11/x_command_output.h"
#include "tests/x11/x_eventually.h"

namespace qh::test {
namespace {

// The session's user owns its runtime directory: the programs a test starts run as that
// user, since Xwayland lets no other user's clients in.
struct SessionUser {
  uid_t uid;
  gid_t gid;
};

SessionUser sessionUser() {
  struct stat info {};
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || stat(runtime, &info) != 0) return {getuid(), getgid()};
  return {info.st_uid, info.st_gid};
}

void visitWindows(const json& node, const std::function<void(const json&)>& visit) {
  if (node.contains("shell")) visit(node);
  for (const char* key : {"nodes", "floating_nodes"}) {
    if (node.contains(key)) {
      for (const auto& child : node[key]) visitWindows(child, visit);
    }
  }
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Where a started program's standard error goes, shown when its window does not come.
std::string logOf(pid_t pid) { return std::string(std::getenv("XDG_RUNTIME_DIR")) + "/program-" + std::to_string(pid) + ".log"; }

std::string tailOf(const std::string& path) {
  std::string text = outputOf("tail -c 2000 " + quoted(path) + " 2>/dev/null");
  return text.empty() ? "(nothing on its standard error)" : text;
}

}  // namespace

bool SwayDesktop::present() { return std::getenv("SWAYSOCK") && std::getenv("XDG_RUNTIME_DIR"); }

SwayDesktop::SwayDesktop() {
  command("workspace 1");
  eventually([this] { return windowsGone(); });
}

SwayDesktop::~SwayDesktop() {
  for (const pid_t child : children_) kill(child, SIGTERM);
  for (const pid_t child : children_) waitpid(child, nullptr, 0);
  eventually([this] { return windowsGone(); });
  command("workspace 1");
}

pid_t SwayDesktop::start(const std::vector<std::string>& argv) {
  const SessionUser user = sessionUser();
  const pid_t pid = fork();
  if (pid == 0) {
    if (getuid() != user.uid) {
      if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) _exit(126);
    }
    setenv("HOME", std::getenv("XDG_RUNTIME_DIR"), 1);
    // The caller's locale may name one this machine lacks (CI's does): foot then refuses
    // to start. C.UTF-8 is always there.
    setenv("LC_ALL", "C.UTF-8", 1);
    // A terminal with no command runs $SHELL, else the user's login shell: the session's
    // user is nobody when tests run as root, whose shell refuses logins, and CI sets no
    // SHELL — foot then ends at once.
    setenv("SHELL", "/bin/sh", 1);
    const int devNull = open("/dev/null", O_RDWR);
    const int log = open(logOf(getpid()).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(log >= 0 ? log : devNull, 2);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  children_.push_back(pid);
  return pid;
}

bool SwayDesktop::command(const std::string& commands) {
  const auto replies = json::parse(outputOf("swaymsg --raw " + quoted(commands)), nullptr, false);
  if (!replies.is_array() || replies.empty()) return false;
  for (const auto& reply : replies) {
    if (!reply.value("success", false)) return false;
  }
  return true;
}

json SwayDesktop::tree() const { return json::parse(outputOf("swaymsg --raw -t get_tree"), nullptr, false); }

json SwayDesktop::waitForWindow(pid_t pid, const std::function<bool(const json&)>& ready) const {
  json found;
  eventually([&] {
    found = nullptr;
    visitWindows(tree(), [&](const json& window) {
      if (window.value("pid", 0) == pid && (!ready || ready(window))) found = window;
    });
    return !found.is_null();
  });
  if (found.is_null()) {
    std::fprintf(stderr, "no window came for process %d; its standard error:\n%s\n", static_cast<int>(pid),
                 tailOf(logOf(pid)).c_str());
  }
  return found;
}

bool SwayDesktop::windowsGone() const {
  bool any = false;
  visitWindows(tree(), [&](const json&) { any = true; });
  return !any;
}

Rect nodeRect(const json& node) {
  const auto& r = node["rect"];
  return {r["x"].get<double>(), r["y"].get<double>(), r["width"].get<double>(), r["height"].get<double>()};
}

Rect clientRect(const json& node) {
  const Rect outer = nodeRect(node);
  const auto& w = node["window_rect"];
  return {outer.x + w["x"].get<double>(), outer.y + w["y"].get<double>(), w["width"].get<double>(),
          w["height"].get<double>()};
}

}  // namespace qh::test
