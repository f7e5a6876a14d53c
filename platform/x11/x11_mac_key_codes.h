#pragma once
// Which physical key a macOS virtual key code names, as an X key code: the seam's table
// (platform/mac_key_codes.h), so that key code 0 is the key right of Caps Lock whatever
// letter the layout puts on it.
#include <cstdint>
#include <optional>

namespace qh::platform::x11 {

// The X key code of the key at the position macOS calls `macKeyCode`, for a server that
// numbers keys the evdev way (X key code = Linux input key code + 8, as Xorg and Xvfb do);
// nothing for a code that names no key on a PC keyboard (Fn, the unused codes).
std::optional<std::uint8_t> xKeyCodeForMacKeyCode(std::uint16_t macKeyCode);

// The other way round; nothing for an X key code that no macOS key code names.
std::optional<std::uint16_t> macKeyCodeForXKeyCode(std::uint8_t xKeyCode);

}  // namespace qh::platform::x11
