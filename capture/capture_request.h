#pragma once
// The capture tool's request: which app's window to capture, on which display, how large.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry.h"

namespace qh {

// The longest image edge a request may ask for, in pixels.
inline constexpr std::int64_t MAX_CAPTURE_EDGE = 1456;

struct Capture {
  Rect display;          // the area the window must overlap, in global screen points
  std::string bundleId;  // the approved app
  std::int64_t maxEdge = 0;
  bool background = false;  // the approved app may be behind other apps
  bool operator==(const Capture&) const = default;
};

// Decodes the request strictly: "display" with four numbers, "bundleId" a string,
// "maxEdge" a whole number, "background" an optional Boolean. Absent on any breach.
std::optional<Capture> decodeCapture(std::string_view text);

// The checks a decoded request must pass before anything is asked of the system: a
// bundle identifier, an edge within 1…MAX_CAPTURE_EDGE, a finite display of positive size.
bool acceptableCapture(const Capture& request);

}  // namespace qh
