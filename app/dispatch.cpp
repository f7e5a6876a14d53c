#include "app/dispatch.h"

#include "app/arguments.h"
#include "app/emit.h"
#include "app/launcher.h"
#include "capture/permission_modes.h"
#include "capture/point_identification.h"
#include "capture/window_capture.h"
#include "keyboard/input_tool.h"
#include "overlay/overlay_mode.h"
#include "pointer/pointer_mode.h"
#include "selftest/selftest.h"
#include "watcher/watcher.h"

namespace qh {
namespace {

constexpr int STATUS_USAGE = 64;

constexpr Mode MODES[] = {
    {"--run-disclaimed", runDisclaimed},
    {"--computer-request-screen", runRequestScreen},
    {"--computer-status", runComputerStatus},
    {"--computer-capture", runComputerCapture},
    {"--computer-point", runComputerPoint},
    {"--computer-pointer-overlay", runPointerOverlay},
    {"--computer-pointer", runComputerPointer},
    {"--computer-input", runComputerInput},
    {"--selftest", runSelfTestMode},
};

}  // namespace

std::span<const Mode> modeTable() { return MODES; }

void runDefaultWatcher() {
  const auto lockPath = argument("--lock");
  if (!lockPath) {
    emit({{"type", "error"}, {"reason", "usage"}, {"detail", "--lock <path> is required"}});
    endProcess(STATUS_USAGE);
  }
  runWatcher(*lockPath);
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
