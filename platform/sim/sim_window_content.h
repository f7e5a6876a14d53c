#pragma once
// What a screenshot of a simulated window shows, from the window's "content" key.
#include <optional>

#include <nlohmann/json.hpp>

#include "base/image.h"

namespace qh::sim {

// The window's picture at `width` × `height` pixels: a flat fill, a PNG file (relative to
// the desktop file) or a generated interface, scaled by area from the window's own size
// to the requested one. Absent when the content cannot be drawn (an unreadable file, an
// unknown kind, a malformed colour).
std::optional<Image> renderWindowContent(const nlohmann::json& window, int width, int height);

}  // namespace qh::sim
