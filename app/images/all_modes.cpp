// The modes of an executable that has them all: the full image (app/full_image.h), and the
// simulated desktop's twin for the tests that preload a library.
#include "app/mode_list.h"
#include "keyboard/keyboard_mode.h"
#include "overlay/overlay_mode.h"

namespace qh {

std::span<const Mode> modeTable() {
  static constexpr auto MODES = modesWith(runOverlayMode, runKeyboardMode);
  return MODES;
}

void runDefaultMode() { runDefaultWatcher(); }

}  // namespace qh
