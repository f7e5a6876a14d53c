#pragma once
// Whether the window the assistant photographed is still on screen, still its app's, and
// exactly where it was.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "base/geometry.h"

namespace qh {

// Walks the on-screen window list (loosely typed entries, front to back) for the first
// entry with window number `windowId` and owner `pid`; true when its bounds convert to a
// rectangle exactly equal to `frame`. Any other shape of the list, or of that entry,
// counts as a changed window.
bool capturedWindowUnchanged(const nlohmann::json& list, std::uint32_t windowId, std::int32_t pid,
                             const Rect& frame);

}  // namespace qh
