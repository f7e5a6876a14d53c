#include "app/dispatch.h"

#include "base/arguments.h"
#include "base/emit.h"
#include "capture/capture_mode.h"
#include "keyboard/keyboard_mode.h"
#include "launcher/launcher_mode.h"
#include "overlay/overlay_mode.h"
#include "point/point_mode.h"
#include "pointer/pointer_mode.h"
#include "selftest/selftest_mode.h"
#include "status/status_mode.h"
#include "watcher/watcher_mode.h"

namespace qh {
namespace {

constexpr int STATUS_USAGE = 64;

constexpr Mode MODES[] = {
    {"--run-disclaimed", runLauncherMode},
    {"--computer-request-screen", runRequestScreenMode},
    {"--computer-status", runStatusMode},
    {"--computer-capture", runCaptureMode},
    {"--computer-point", runPointMode},
    {"--computer-pointer-overlay", runOverlayMode},
    {"--computer-pointer", runPointerMode},
    {"--computer-input", runKeyboardMode},
    {"--selftest", runSelftestMode},
};

}  // namespace

std::span<const Mode> modeTable() { return MODES; }

void runDefaultWatcher() {
  const auto lockPath = argument("--lock");
  if (!lockPath) {
    emit({{"type", "error"}, {"reason", "usage"}, {"detail", "--lock <path> is required"}});
    endProcess(STATUS_USAGE);
  }
  runWatcherMode(*lockPath);
}

void dispatch() {
  const auto& args = arguments();
  if (!args.empty()) {
    for (const Mode& mode : modeTable()) {
      if (args[0] == mode.option) {
        mode.run();
        endProcess(0);  // modes end the process themselves; this only guards the contract
      }
    }
  }
  runDefaultWatcher();
}

}  // namespace qh
