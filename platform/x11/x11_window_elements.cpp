#include "platform/x11/x11_window_elements.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace qh::platform::x11 {

namespace {

constexpr std::string_view WINDOW_PREFIX = "window:";

}  // namespace

bool listable(const ManagedWindow& window) { return window.onScreen() && !window.desktop; }

AXElement windowElement(const ManagedWindow& window) {
  return {AXElement::Kind::element, window.owner.pid.value_or(0), std::string(WINDOW_PREFIX) + std::to_string(window.id)};
}

std::optional<Window> windowIdOf(const AXElement& element) {
  if (element.kind != AXElement::Kind::element || !element.id.starts_with(WINDOW_PREFIX)) return std::nullopt;
  return static_cast<Window>(std::strtoul(element.id.c_str() + WINDOW_PREFIX.size(), nullptr, 10));
}

std::optional<ManagedWindow> listableWindowAt(xcb_connection_t* connection, Point point,
                                              std::optional<std::int32_t> pid) {
  for (auto& window : managedWindows(connection)) {
    if (!listable(window) || !window.frame.contains(point)) continue;
    if (pid && window.owner.pid != pid) continue;
    return std::move(window);
  }
  return std::nullopt;
}

}  // namespace qh::platform::x11
