// The keyboard layout under a wlroots compositor: the tool types through a keyboard of its
// own with a keymap it writes (wayland_keymap.h), so the layout is that keymap's, the US
// one, whatever the person's keyboard has. Asked for before the first stroke, it also
// makes that keyboard, so that the clients have bound it by the time the strokes come.
#include "platform/keyboard_layout.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wayland_keymap.h"
#include "platform/wayland/wayland_virtual_keyboard.h"

namespace qh::platform {
namespace {

// The ANSI keyboard's type, as the translation takes it; the US layout ignores it.
constexpr std::uint32_t ANSI_KEYBOARD = 40;

class WaylandKeyboardLayout final : public KeyboardLayout {
 public:
  std::shared_ptr<const UnicodeKeyLayout> currentUnicodeLayout() override {
    wayland::VirtualKeyboard::instance();
    return wayland::usUnicodeLayout();
  }
  std::uint32_t keyboardType() override { return ANSI_KEYBOARD; }
};

}  // namespace

KeyboardLayout& waylandKeyboardLayout() {
  static WaylandKeyboardLayout instance;
  return instance;
}

}  // namespace qh::platform
