#include "pointer/captured_window.h"

#include <limits>
#include <optional>

#include "base/strict_json.h"
#include "platform/window_list.h"

namespace qh {
namespace {

constexpr std::int64_t INT32_LOW = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t INT32_HIGH = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t UINT32_HIGH = std::numeric_limits<std::uint32_t>::max();

bool integerKeyIs(const nlohmann::json& entry, const char* key, std::int64_t min, std::int64_t max,
                  std::int64_t wanted) {
  const auto it = entry.find(key);
  if (it == entry.end()) return false;
  return wholeNumber(*it, min, max) == wanted;
}

// The system's bounds dictionary {"X","Y","Width","Height"} as a rectangle.
std::optional<Rect> rectFromBounds(const nlohmann::json& bounds) {
  if (!bounds.is_object()) return std::nullopt;
  Rect rect;
  for (auto [key, slot] : {std::pair{"X", &rect.x}, std::pair{"Y", &rect.y},
                           std::pair{"Width", &rect.width}, std::pair{"Height", &rect.height}}) {
    const auto it = bounds.find(key);
    if (it == bounds.end() || !it->is_number()) return std::nullopt;
    *slot = it->get<double>();
  }
  return rect;
}

}  // namespace

bool capturedWindowUnchanged(const nlohmann::json& list, std::uint32_t windowId, std::int32_t pid,
                             const Rect& frame) {
  if (!list.is_array() || list.empty()) return false;
  for (const auto& entry : list) {
    if (!entry.is_object()) return false;  // the list must be one of dictionaries
  }
  for (const auto& entry : list) {
    if (!integerKeyIs(entry, platform::WINDOW_NUMBER, 0, UINT32_HIGH, windowId)) continue;
    if (!integerKeyIs(entry, platform::WINDOW_OWNER_PID, INT32_LOW, INT32_HIGH, pid)) continue;
    // The first entry that is the captured window decides; no later one gets a say.
    const auto bounds = entry.find(platform::WINDOW_BOUNDS);
    if (bounds == entry.end()) return false;
    const auto rect = rectFromBounds(*bounds);
    return rect && *rect == frame;  // exact: a move by a fraction of a point is a change
  }
  return false;
}

}  // namespace qh
