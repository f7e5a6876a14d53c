#pragma once
// Remote-desktop and virtual-machine clients on Linux desktops, by the identifiers the X11
// backend gives apps (GTK application id, else window class, else program name).
#include <span>
#include <string_view>

namespace qh::platform::x11 {

std::span<const std::string_view> linuxRemoteDesktopApps();

}  // namespace qh::platform::x11
