#pragma once
// Running applications, the app in front, the login session, and this process's own
// standing with the system (its activation policy and activity).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace qh::platform {

struct RunningApp {
  std::int32_t pid = 0;
  std::optional<std::string> bundleId;  // absent for a process without one
  bool terminated = false;
  bool hidden = false;
};

enum class ActivationPolicy { regular = 0, accessory = 1, prohibited = 2 };

class Workspace {
 public:
  virtual ~Workspace() = default;
  // The current session dictionary, loosely typed (its values may be of any JSON type);
  // absent when the system has none.
  virtual std::optional<nlohmann::json> sessionDictionary() = 0;
  virtual std::optional<RunningApp> frontmostApplication() = 0;
  // The running (not terminated) application with process `pid`.
  virtual std::optional<RunningApp> runningApplication(std::int32_t pid) = 0;
  // Every application instance with `bundleId`, terminated ones included, in system order.
  virtual std::vector<RunningApp> runningApplications(std::string_view bundleId) = 0;
  virtual void setActivationPolicy(ActivationPolicy policy) = 0;
  // Asks the system not to throttle this process (App Nap) while it runs.
  virtual void beginActivity(std::uint64_t options, std::string_view reason) = 0;
  // Remote-desktop and virtual-machine clients of this platform, by the identifiers this
  // backend gives apps, beyond the macOS clients the watcher always knows. Matched exactly.
  virtual std::span<const std::string_view> platformRemoteDesktopApps() { return {}; }
};

Workspace& workspace();

}  // namespace qh::platform
