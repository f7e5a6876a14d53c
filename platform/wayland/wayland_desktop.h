#pragma once
// Questions about one reading of the desktop that the services share, so that point,
// capture and the window list agree on which window is where.
#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "platform/wayland/wayland_compositor_ipc.h"

namespace qh::platform::wayland {

const CompositorWindow* windowWithId(const CompositorDesktop& desktop, std::uint32_t id);

// The front-most visible window whose frame, decoration included, holds `point`; with a
// process given, the front-most of that process's windows there.
const CompositorWindow* windowAt(const CompositorDesktop& desktop, Point point,
                                 std::optional<std::int32_t> pid = std::nullopt);

// Whether the window is shown whole: visible, and no window in front of it (decoration
// included) overlaps its own area.
bool shownWhole(const CompositorDesktop& desktop, const CompositorWindow& window);

// The output that holds all of `area`, if one does.
const CompositorOutput* outputHolding(const CompositorDesktop& desktop, const Rect& area);

}  // namespace qh::platform::wayland
