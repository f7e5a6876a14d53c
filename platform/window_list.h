#pragma once
// The window server's list of on-screen windows.
#include <optional>

#include <nlohmann/json.hpp>

namespace qh::platform {

// Keys of a window-list entry, named as the system names them.
inline constexpr const char* WINDOW_NUMBER = "kCGWindowNumber";
inline constexpr const char* WINDOW_OWNER_PID = "kCGWindowOwnerPID";
inline constexpr const char* WINDOW_LAYER = "kCGWindowLayer";
inline constexpr const char* WINDOW_BOUNDS = "kCGWindowBounds";  // {"X","Y","Width","Height"}

class WindowList {
 public:
  virtual ~WindowList() = default;
  // On-screen windows without desktop elements, front to back. Entries are loosely
  // typed: every check of a key's type is the caller's. Absent when there is no list.
  virtual std::optional<nlohmann::json> onScreenWindows() = 0;
};

WindowList& windowList();

}  // namespace qh::platform
