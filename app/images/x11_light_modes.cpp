// The modes of the X11 flavour's light image, a static executable with a backend of its
// own on xcb (platform/x11/light/): status, the app at a point, the launcher and the
// self-test run here; the overlay and the keyboard in the full image; every other mode,
// the watcher included, in the backend image, which loads the X11 module.
#include <cstdlib>
#include <string_view>

#include "app/full_image.h"
#include "app/mode_list.h"

namespace qh {
namespace {

constexpr bool runsHere(std::string_view option) {
  return option == "--run-disclaimed" || option == "--computer-status" || option == "--computer-point" ||
         option == "--selftest";
}

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Status tells whether the full image will load the input libraries, which the light image
// judges from where the loader looks by itself (x11_installed_libraries.h). When the
// environment changes where it looks, or what it loads first, an image that loads them
// answers instead.
void runStatusHereOrInBackendImage() {
  if (isSet("LD_LIBRARY_PATH") || isSet("LD_PRELOAD") || isSet("LD_AUDIT")) runInBackendImage();
  runStatusMode();
}

constexpr auto lightModes() {
  auto modes = modesWith(runInFullImage, runInFullImage);
  for (auto& mode : modes) {
    if (mode.run != runInFullImage && !runsHere(mode.option)) mode.run = runInBackendImage;
    if (mode.option == "--computer-status") mode.run = runStatusHereOrInBackendImage;
  }
  return modes;
}

}  // namespace

std::span<const Mode> modeTable() {
  static constexpr auto MODES = lightModes();
  return MODES;
}

void runDefaultMode() { runInBackendImage(); }

}  // namespace qh
