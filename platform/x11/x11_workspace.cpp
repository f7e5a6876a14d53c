// Running applications on X11: an application is a process that owns managed windows, its
// identifier that of its front-most window. The front app owns the active window. Hidden
// means every window of the app is minimised.
#include <map>

#include "platform/workspace.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_front_app.h"
#include "platform/x11/x11_managed_windows.h"
#include "platform/x11/x11_remote_desktop_apps.h"
#include "platform/x11/x11_session.h"
#include "platform/x11/x11_backend.h"

namespace qh::platform {
namespace {

// Applications in the order of their front-most window.
std::vector<RunningApp> runningApps(Display* dpy) {
  std::vector<RunningApp> apps;
  std::map<std::int32_t, std::size_t> indexOfPid;
  for (const auto& window : x11::managedWindows(dpy)) {
    if (!window.owner.pid || window.desktop) continue;
    const auto [it, inserted] = indexOfPid.try_emplace(*window.owner.pid, apps.size());
    if (inserted) apps.push_back({*window.owner.pid, window.owner.applicationId, false, true});
    if (!window.hidden) apps[it->second].hidden = false;
  }
  return apps;
}

std::optional<RunningApp> appWithPid(Display* dpy, std::int32_t pid) {
  for (auto& app : runningApps(dpy)) {
    if (app.pid == pid) return app;
  }
  return std::nullopt;
}

class X11Workspace final : public Workspace {
 public:
  std::optional<nlohmann::json> sessionDictionary() override {
    Display* dpy = x11::display();
    if (!dpy) return std::nullopt;
    return x11::sessionDictionary(dpy);
  }

  // One request while the same window stays active (x11_front_app.h).
  std::optional<RunningApp> frontmostApplication() override {
    Display* dpy = x11::display();
    if (!dpy) return std::nullopt;
    const auto front = x11::readFrontApp(dpy, [dpy](std::int32_t pid) { return appWithPid(dpy, pid); });
    if (!front) return std::nullopt;
    return front->app;
  }

  std::optional<RunningApp> runningApplication(std::int32_t pid) override {
    Display* dpy = x11::display();
    if (!dpy) return std::nullopt;
    return appWithPid(dpy, pid);
  }

  std::vector<RunningApp> runningApplications(std::string_view bundleId) override {
    std::vector<RunningApp> matching;
    Display* dpy = x11::display();
    if (!dpy) return matching;
    for (auto& app : runningApps(dpy)) {
      if (app.bundleId == bundleId) matching.push_back(std::move(app));
    }
    return matching;
  }

  // X has no activation policy or app throttling: a process without windows is never
  // brought forward, and nothing slows a polling process down.
  void setActivationPolicy(ActivationPolicy) override {}
  void beginActivity(std::uint64_t, std::string_view) override {}

  std::span<const std::string_view> platformRemoteDesktopApps() override { return x11::linuxRemoteDesktopApps(); }
};

}  // namespace

Workspace& x11Workspace() {
  static X11Workspace instance;
  return instance;
}

}  // namespace qh::platform
