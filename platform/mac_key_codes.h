#pragma once
// Which physical key a macOS virtual key code names, as a Linux input key code
// (linux/input-event-codes.h). The keyboard tool speaks in macOS key codes; the backends
// whose keyboards are described by XKB find the same physical key through this fixed table,
// so that key code 0 is the key right of Caps Lock whatever letter the layout puts on it.
#include <cstdint>
#include <optional>

namespace qh::platform {

// Nothing for a code that names no key on a PC keyboard (Fn, the unused codes).
std::optional<std::uint16_t> linuxKeyCodeForMacKeyCode(std::uint16_t macKeyCode);

// The other way round; nothing for a Linux key code that no macOS key code names.
std::optional<std::uint16_t> macKeyCodeForLinuxKeyCode(std::uint16_t linuxKeyCode);

}  // namespace qh::platform
