#include "platform/x11/x11_identity.h"

#include <unistd.h>

#include <climits>
#include <fstream>

#include "platform/x11/x11_properties.h"

namespace qh::platform::x11 {
namespace {

std::optional<std::string> nonEmpty(std::optional<std::string> name) {
  if (name && name->empty()) return std::nullopt;
  return name;
}

std::optional<std::string> textAt(const std::vector<std::string>& parts, std::size_t index) {
  if (index >= parts.size()) return std::nullopt;
  return parts[index];
}

}  // namespace

std::optional<std::string> chooseApplicationId(const std::optional<std::string>& gtkApplicationId,
                                               const std::optional<std::string>& windowClass,
                                               const std::optional<std::string>& programName) {
  if (auto id = nonEmpty(gtkApplicationId)) return id;
  if (auto id = nonEmpty(windowClass)) return id;
  return nonEmpty(programName);
}

std::optional<std::string> programName(std::int32_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  char target[PATH_MAX];
  const ssize_t length = readlink((proc + "/exe").c_str(), target, sizeof target - 1);
  if (length > 0) {
    const std::string path(target, static_cast<std::size_t>(length));
    return path.substr(path.rfind('/') + 1);
  }
  // Another user's process hides its program; its command name (at most 15 bytes) does not.
  std::ifstream comm(proc + "/comm");
  std::string name;
  if (std::getline(comm, name) && !name.empty()) return name;
  return std::nullopt;
}

WindowOwner windowOwner(Display* dpy, Window window) {
  WindowOwner owner;
  if (const auto pid = firstLong(dpy, window, "_NET_WM_PID"); pid && *pid > 0 && *pid <= INT32_MAX) {
    owner.pid = static_cast<std::int32_t>(*pid);
  }
  const auto gtk = textAt(textProperty(dpy, window, "_GTK_APPLICATION_ID"), 0);
  const auto windowClass = textAt(textProperty(dpy, window, "WM_CLASS"), 1);
  const auto program = owner.pid ? programName(*owner.pid) : std::nullopt;
  owner.applicationId = chooseApplicationId(gtk, windowClass, program);
  return owner;
}

}  // namespace qh::platform::x11
