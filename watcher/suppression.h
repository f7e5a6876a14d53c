#pragma once
// Whether a tap must be held back because the keyboard is not really talking to this
// desktop: an inactive or locked session, or a remote-desktop or virtual-machine client in
// front (where Shift+Option belongs to the remote or guest system).
#include <optional>
#include <string>
#include <string_view>

namespace qh {

// The clients whose taps belong to another system; matched exactly, case included.
bool isRemoteDesktopApp(std::string_view bundleId);

// "inactive-session", "screen-locked", "remote-desktop:<bundle id>", or nothing.
std::optional<std::string> suppressionReason();

// The bundle identifier of the app that owns the frontmost ordinary (layer 0) window.
std::optional<std::string> frontmostBundleIdentifier();

}  // namespace qh
