#pragma once
// Windows as accessibility elements, and the window at a point: what the module's
// accessibility (x11_accessibility.cpp) and the light image's (platform/x11/light/) both
// answer from the managed windows, so that both name the same window at a point.
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "platform/accessibility.h"
#include "platform/x11/x11_managed_windows.h"

namespace qh::platform::x11 {

// A window shown on screen, not the desktop background: one the tools may name.
bool listable(const ManagedWindow& window);

// The element standing for the window as a whole, "window:<id>", of its owner's process.
AXElement windowElement(const ManagedWindow& window);

// The window an element of `windowElement` stands for; nothing for any other element.
std::optional<Window> windowIdOf(const AXElement& element);

// The front-most listable window containing `point`; with `pid`, of that process only.
std::optional<ManagedWindow> listableWindowAt(xcb_connection_t* connection, Point point,
                                              std::optional<std::int32_t> pid = std::nullopt);

}  // namespace qh::platform::x11
