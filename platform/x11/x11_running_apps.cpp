#include "platform/x11/x11_running_apps.h"

#include <map>

#include "platform/x11/x11_managed_windows.h"

namespace qh::platform::x11 {

std::vector<RunningApp> runningApps(xcb_connection_t* connection) {
  std::vector<RunningApp> apps;
  std::map<std::int32_t, std::size_t> indexOfPid;
  for (const auto& window : managedWindows(connection)) {
    if (!window.owner.pid || window.desktop) continue;
    const auto [it, inserted] = indexOfPid.try_emplace(*window.owner.pid, apps.size());
    if (inserted) apps.push_back({*window.owner.pid, window.owner.applicationId, false, true});
    if (!window.hidden) apps[it->second].hidden = false;
  }
  return apps;
}

std::optional<RunningApp> appWithPid(xcb_connection_t* connection, std::int32_t pid) {
  for (auto& app : runningApps(connection)) {
    if (app.pid == pid) return app;
  }
  return std::nullopt;
}

}  // namespace qh::platform::x11
