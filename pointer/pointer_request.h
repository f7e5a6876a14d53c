#pragma once
// The pointer tool's request: one action inside the window the capture tool photographed,
// named by the values the capture result reported.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry.h"

namespace qh {

// The captured window's frame, as the capture result gave it.
struct PointerBounds {
  double x = 0, y = 0, width = 0, height = 0;
  Rect rect() const { return {x, y, width, height}; }
  bool operator==(const PointerBounds&) const = default;
};

struct PointerInput {
  std::string type;  // "move", "click", "scroll" or "drag"
  std::string targetBundleId;
  std::int32_t targetPid = 0;
  std::uint32_t windowId = 0;
  PointerBounds windowBounds;
  double x = 0, y = 0;
  std::optional<double> x2, y2;  // the end point of a drag
  std::optional<std::string> button;
  bool doubleClick = false;  // true only when "double" was given as true
  std::optional<std::int32_t> dx, dy;
  bool background = false;  // true only when "background" was given as true
  bool operator==(const PointerInput&) const = default;

  Point point() const { return {x, y}; }
  // Each coordinate of the end point defaults to the action point's on its own.
  Point endPoint() const { return {x2.value_or(x), y2.value_or(y)}; }
  bool rightButton() const { return button == "right"; }
};

// Decodes a request strictly: required keys present with the right JSON type, integers
// whole and within their field's range (never narrowed), null taken as absent, unknown
// keys ignored. Absent when any of that fails.
std::optional<PointerInput> decodePointerInput(std::string_view text);

}  // namespace qh
