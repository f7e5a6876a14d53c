// The modes of the light image (see app/full_image.h): the overlay and the keyboard run in
// the full image, every other mode here.
#include "app/full_image.h"
#include "app/mode_list.h"

namespace qh {

std::span<const Mode> modeTable() {
  static constexpr auto MODES = modesWith(runInFullImage, runInFullImage);
  return MODES;
}

void runDefaultMode() { runDefaultWatcher(); }

}  // namespace qh
