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

OwnerRequests requestOwner(Display* dpy, Window window) {
  return {requestProperty(dpy, window, atom(dpy, "_NET_WM_PID")),
          requestProperty(dpy, window, atom(dpy, "_GTK_APPLICATION_ID")),
          requestProperty(dpy, window, atom(dpy, "WM_CLASS"))};
}

WindowOwner ownerFromReplies(Display* dpy, const OwnerRequests& requests) {
  WindowOwner owner;
  const auto pid = longReply(dpy, requests.pid);
  if (!pid.empty() && pid.front() > 0 && pid.front() <= INT32_MAX) owner.pid = static_cast<std::int32_t>(pid.front());
  const auto gtk = textAt(textReply(dpy, requests.gtkApplicationId), 0);
  const auto windowClass = textAt(textReply(dpy, requests.windowClass), 1);
  // The program's name only when the window names none: reading it costs system calls.
  const bool named = nonEmpty(gtk) || nonEmpty(windowClass);
  const auto program = owner.pid && !named ? programName(*owner.pid) : std::nullopt;
  owner.applicationId = chooseApplicationId(gtk, windowClass, program);
  return owner;
}

WindowOwner windowOwner(Display* dpy, Window window) { return ownerFromReplies(dpy, requestOwner(dpy, window)); }

}  // namespace qh::platform::x11
