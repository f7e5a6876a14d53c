// The modes of an executable that has them all: the full image, and the X11 and Wayland
// executables, whose desktop libraries are in their backend modules.
#include "app/mode_list.h"
#include "keyboard/keyboard_mode.h"
#include "overlay/overlay_mode.h"

namespace qh {

std::span<const Mode> modeTable() {
  static constexpr auto MODES = modesWith(runOverlayMode, runKeyboardMode);
  return MODES;
}

}  // namespace qh
