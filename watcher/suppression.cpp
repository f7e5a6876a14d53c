#include "watcher/suppression.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "base/strict_json.h"
#include "platform/window_list.h"
#include "platform/workspace.h"

namespace qh {
namespace {

constexpr std::array<std::string_view, 16> REMOTE_DESKTOP_APPS = {
    "com.parallels.desktop.console",     "com.parallels.vm",
    "com.vmware.fusion",                 "com.vmware.horizon",
    "com.omnissa.horizon.client.mac",    "com.utmapp.UTM",
    "org.virtualbox.app.VirtualBoxVM",   "com.microsoft.rdc.macos",
    "com.microsoft.rdc.mac",             "com.citrix.receiver.icaviewer.mac",
    "com.citrix.receiver.nomas",         "com.apple.ScreenSharing",
    "com.p5sys.jump.mac.viewer",         "com.teamviewer.TeamViewer",
    "com.realvnc.vncviewer",             "com.anydesk.anydeskmac",
};

bool listed(std::span<const std::string_view> apps, std::string_view id) {
  return std::find(apps.begin(), apps.end(), id) != apps.end();
}

// Whether the session dictionary holds `key` with exactly the Boolean `value`; a missing
// key or a value of another type never counts.
bool sessionFlagIs(const nlohmann::json& session, const char* key, bool value) {
  if (!session.is_object()) return false;
  const auto it = session.find(key);
  return it != session.end() && it->is_boolean() && it->get<bool>() == value;
}

bool isOrdinaryWindow(const nlohmann::json& entry) {
  if (!entry.is_object()) return false;
  const auto layer = entry.find(platform::WINDOW_LAYER);
  if (layer == entry.end() || !wholeNumber(*layer, 0, 0)) return false;
  const auto owner = entry.find(platform::WINDOW_OWNER_PID);
  return owner != entry.end() && wholeNumber(*owner, INT32_MIN, INT32_MAX);
}

}  // namespace

bool isRemoteDesktopApp(std::string_view bundleId) {
  return listed(REMOTE_DESKTOP_APPS, bundleId) ||
         listed(platform::workspace().platformRemoteDesktopApps(), bundleId);
}

std::optional<std::string> frontmostBundleIdentifier() {
  const auto windows = platform::windowList().onScreenWindows();
  if (!windows || !windows->is_array()) return std::nullopt;
  for (const auto& entry : *windows) {
    if (!isOrdinaryWindow(entry)) continue;
    // The first ordinary window decides, even when its app has no bundle identifier.
    const auto pid = static_cast<std::int32_t>(*wholeNumber(entry[platform::WINDOW_OWNER_PID], INT32_MIN, INT32_MAX));
    const auto app = platform::workspace().runningApplication(pid);
    if (!app) return std::nullopt;
    return app->bundleId;
  }
  return std::nullopt;
}

std::optional<std::string> suppressionReason() {
  if (const auto session = platform::workspace().sessionDictionary()) {
    if (sessionFlagIs(*session, "kCGSSessionOnConsoleKey", false)) return "inactive-session";
    if (sessionFlagIs(*session, "CGSSessionScreenIsLocked", true)) return "screen-locked";
  }
  const auto front = frontmostBundleIdentifier();
  if (front && isRemoteDesktopApp(*front)) return "remote-desktop:" + *front;
  return std::nullopt;
}

}  // namespace qh
