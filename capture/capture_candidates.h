#pragma once
// The windows of shareable content that a capture may choose from.
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "platform/screen_capture.h"

namespace qh {

// The approved app's ordinary, visible windows that overlap `display`, in the order the
// content lists them: owned by an app, by process `pid` with `bundleId`, at the normal
// window level, on screen, of positive size, sharing area with the display.
std::vector<platform::ShareableWindow> captureCandidates(const std::vector<platform::ShareableWindow>& windows,
                                                         std::int32_t pid, std::string_view bundleId,
                                                         const Rect& display);

}  // namespace qh
