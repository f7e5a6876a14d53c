// Running applications on X11 (x11_running_apps.h). The front app owns the active window.
#include "platform/linux_remote_desktop_apps.h"
#include "platform/workspace.h"
#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_front_app.h"
#include "platform/x11/x11_running_apps.h"
#include "platform/x11/x11_session.h"
#include "platform/x11/x11_backend.h"

namespace qh::platform {
namespace {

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
    const auto front = x11::readFrontApp(dpy, [dpy](std::int32_t pid) { return x11::appWithPid(x11::xcbOf(dpy), pid); });
    if (!front) return std::nullopt;
    return front->app;
  }

  std::optional<RunningApp> runningApplication(std::int32_t pid) override {
    Display* dpy = x11::display();
    if (!dpy) return std::nullopt;
    return x11::appWithPid(x11::xcbOf(dpy), pid);
  }

  std::vector<RunningApp> runningApplications(std::string_view bundleId) override {
    std::vector<RunningApp> matching;
    Display* dpy = x11::display();
    if (!dpy) return matching;
    for (auto& app : x11::runningApps(x11::xcbOf(dpy))) {
      if (app.bundleId == bundleId) matching.push_back(std::move(app));
    }
    return matching;
  }

  // X has no activation policy or app throttling: a process without windows is never
  // brought forward, and nothing slows a polling process down.
  void setActivationPolicy(ActivationPolicy) override {}
  void beginActivity(std::uint64_t, std::string_view) override {}

  std::span<const std::string_view> platformRemoteDesktopApps() override { return linuxRemoteDesktopApps(); }
};

}  // namespace

Workspace& x11Workspace() {
  static X11Workspace instance;
  return instance;
}

}  // namespace qh::platform
