#include "platform/linux_remote_desktop_apps.h"

#include <array>

namespace qh::platform {
namespace {

constexpr std::array<std::string_view, 21> LINUX_REMOTE_DESKTOP_APPS = {
    "org.remmina.Remmina",     "Remmina",                 // Remmina
    "virt-viewer",             "remote-viewer",           // virt-viewer, by program name
    "Virt-viewer",             "Remote-viewer",           // and by window class
    "VirtualBox Machine",      "VirtualBoxVM",            // a VirtualBox machine's window
    "Vncviewer",               "vncviewer",               // TigerVNC
    "xfreerdp",                "sdl-freerdp",             // FreeRDP
    "org.gnome.Connections",   "org.gnome.Boxes",         // GNOME Connections and Boxes
    "TeamViewer",              "anydesk",                 // TeamViewer, AnyDesk
    "AnyDesk",                 "org.kde.krdc",            // AnyDesk's window class, KRDC
    "krdc",                    "org.gnome.Vinagre",       // KRDC by class, Vinagre
    "Vinagre",
};

}  // namespace

std::span<const std::string_view> linuxRemoteDesktopApps() { return LINUX_REMOTE_DESKTOP_APPS; }

}  // namespace qh::platform
