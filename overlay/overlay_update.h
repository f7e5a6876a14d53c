#pragma once
// One overlay update line, as the pointer tool writes it and the overlay reads it:
// {"type":"pointer_position","x":x,"y":y} or {"type":"pointer_hide"}.
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry.h"

namespace qh {

inline constexpr const char* POINTER_POSITION = "pointer_position";
inline constexpr const char* POINTER_HIDE = "pointer_hide";

// Farthest a reported coordinate may lie from the main display's origin, in points.
inline constexpr double MAX_POINTER_COORDINATE = 100000;

struct PointerOverlayUpdate {
  std::string type;
  std::optional<double> x;
  std::optional<double> y;
  bool operator==(const PointerOverlayUpdate&) const = default;

  // Where to show the pointer: present only for a "pointer_position" whose coordinates are
  // both present, finite and within ±MAX_POINTER_COORDINATE (the bound itself included).
  std::optional<Point> point() const;
};

// Decodes one line strictly: a JSON object with a string "type"; "x" and "y" numbers,
// absent or null. Other keys are ignored. Absent when the line is anything else (an empty
// line included).
std::optional<PointerOverlayUpdate> decodePointerOverlayUpdate(std::string_view line);

// Whether the overlay acts on `update`: a "pointer_hide" always (its coordinates do not
// matter); otherwise only a "pointer_position" with a point.
bool isAcceptable(const PointerOverlayUpdate& update);

}  // namespace qh
