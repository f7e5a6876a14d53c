// Running applications under a wlroots compositor: an application is a process that owns
// windows, its identifier that of its front-most window. The front app owns the window
// that has the person's focus. Hidden means every window of the app is put away (sway's
// scratchpad). The login session is not read; the one entry of the session dictionary is
// the lock: while every seat has lost its focus to a client that takes all input (swaylock
// locks so), the screen counts as locked.
#include <map>

#include "platform/linux_remote_desktop_apps.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wayland_compositor_ipc.h"
#include "platform/wayland/wayland_desktop.h"
#include "platform/workspace.h"

namespace qh::platform {
namespace {

using wayland::CompositorDesktop;

// Applications in the order of their front-most window.
std::vector<RunningApp> runningApps(const CompositorDesktop& desktop) {
  std::vector<RunningApp> apps;
  std::map<std::int32_t, std::size_t> indexOfPid;
  for (const auto& window : desktop.windows) {
    if (!window.pid) continue;
    const auto [it, inserted] = indexOfPid.try_emplace(*window.pid, apps.size());
    if (inserted) apps.push_back({*window.pid, window.applicationId, false, true});
    if (!window.hidden) apps[it->second].hidden = false;
  }
  return apps;
}

std::optional<RunningApp> appWithPid(const CompositorDesktop& desktop, std::int32_t pid) {
  for (auto& app : runningApps(desktop)) {
    if (app.pid == pid) return app;
  }
  return std::nullopt;
}

class WaylandWorkspace final : public Workspace {
 public:
  std::optional<nlohmann::json> sessionDictionary() override {
    const auto desktop = wayland::readDesktop();
    if (!desktop) return std::nullopt;
    return nlohmann::json{{"CGSSessionScreenIsLocked", desktop->inputTakenFromEverySeat}};
  }

  std::optional<RunningApp> frontmostApplication() override {
    const auto desktop = wayland::readDesktop();
    if (!desktop || !desktop->focusedWindow) return std::nullopt;
    const auto* focused = wayland::windowWithId(*desktop, *desktop->focusedWindow);
    if (!focused || !focused->pid) return std::nullopt;
    return appWithPid(*desktop, *focused->pid);
  }

  std::optional<RunningApp> runningApplication(std::int32_t pid) override {
    const auto desktop = wayland::readDesktop();
    if (!desktop) return std::nullopt;
    return appWithPid(*desktop, pid);
  }

  std::vector<RunningApp> runningApplications(std::string_view bundleId) override {
    std::vector<RunningApp> matching;
    const auto desktop = wayland::readDesktop();
    if (!desktop) return matching;
    for (auto& app : runningApps(*desktop)) {
      if (app.bundleId == bundleId) matching.push_back(std::move(app));
    }
    return matching;
  }

  // No activation policy or app throttling: a process without windows is never brought
  // forward, and nothing slows a polling process down.
  void setActivationPolicy(ActivationPolicy) override {}
  void beginActivity(std::uint64_t, std::string_view) override {}

  // The apps are named as on X11 (a GTK app's app_id is its application id, an X client
  // keeps its class), so the Linux clients go by the same names.
  std::span<const std::string_view> platformRemoteDesktopApps() override { return linuxRemoteDesktopApps(); }
};

}  // namespace

Workspace& waylandWorkspace() {
  static WaylandWorkspace instance;
  return instance;
}

}  // namespace qh::platform
