// The key code table is the seam's (platform/mac_key_codes.h); X key codes are Linux key
// codes plus 8 on a server that numbers keys the evdev way.
#include "platform/x11/x11_mac_key_codes.h"

#include "platform/mac_key_codes.h"

namespace qh::platform::x11 {
namespace {

constexpr std::uint8_t EVDEV_OFFSET = 8;

}  // namespace

std::optional<std::uint8_t> xKeyCodeForMacKeyCode(std::uint16_t macKeyCode) {
  const auto linuxKey = linuxKeyCodeForMacKeyCode(macKeyCode);
  if (!linuxKey) return std::nullopt;
  return static_cast<std::uint8_t>(*linuxKey + EVDEV_OFFSET);
}

std::optional<std::uint16_t> macKeyCodeForXKeyCode(std::uint8_t xKeyCode) {
  if (xKeyCode < EVDEV_OFFSET) return std::nullopt;
  return macKeyCodeForLinuxKeyCode(xKeyCode - EVDEV_OFFSET);
}

}  // namespace qh::platform::x11
