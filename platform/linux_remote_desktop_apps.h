#pragma once
// Remote-desktop and virtual-machine clients on Linux desktops, by the identifiers the
// Linux backends give apps: on X11 the GTK application id, else the window class, else the
// program name; on Wayland the app_id (a GTK app's application id), or an X client's class.
#include <span>
#include <string_view>

namespace qh::platform {

std::span<const std::string_view> linuxRemoteDesktopApps();

}  // namespace qh::platform
