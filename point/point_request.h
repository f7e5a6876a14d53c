#pragma once
// The point tool's request: one screen position, {"x", "y"}, as 32-bit floats.
#include <optional>
#include <string_view>

namespace qh {

struct ScreenPoint {
  float x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// Decodes the request strictly: both keys present as JSON numbers that become finite
// 32-bit floats. Absent on anything else, a coordinate beyond the float range included.
std::optional<ScreenPoint> decodeScreenPoint(std::string_view text);

}  // namespace qh
