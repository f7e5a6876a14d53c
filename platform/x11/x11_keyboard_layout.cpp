// The keyboard layout on X11 is not read by this backend yet: the current layout has no
// Unicode key data, which the keyboard tool treats as a layout it cannot type with.
#include "platform/keyboard_layout.h"

namespace qh::platform {
namespace {

class X11KeyboardLayout final : public KeyboardLayout {
 public:
  std::shared_ptr<const UnicodeKeyLayout> currentUnicodeLayout() override { return nullptr; }
  std::uint32_t keyboardType() override { return 0; }
};

}  // namespace

KeyboardLayout& keyboardLayout() {
  static X11KeyboardLayout instance;
  return instance;
}

}  // namespace qh::platform
