#pragma once
// The command-line options and the modes they run, in the order they are compared, for
// the mode tables of the executables (app/images/): the overlay and the keyboard run what
// each executable gives for them.
#include <array>

#include "app/dispatch.h"
#include "capture/capture_mode.h"
#include "launcher/launcher_mode.h"
#include "point/point_mode.h"
#include "pointer/pointer_mode.h"
#include "selftest/selftest_mode.h"
#include "status/status_mode.h"

namespace qh {

constexpr std::array<Mode, 9> modesWith(void (*overlay)(), void (*keyboard)()) {
  return {{
      {"--run-disclaimed", runLauncherMode},
      {"--computer-request-screen", runRequestScreenMode},
      {"--computer-status", runStatusMode},
      {"--computer-capture", runCaptureMode},
      {"--computer-point", runPointMode},
      {"--computer-pointer-overlay", overlay},
      {"--computer-pointer", runPointerMode},
      {"--computer-input", keyboard},
      {"--selftest", runSelftestMode},
  }};
}

}  // namespace qh
