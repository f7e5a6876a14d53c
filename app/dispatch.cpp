#include "app/dispatch.h"

#include "app/arguments.h"
#include "app/emit.h"
#include "app/launcher.h"
#include "pointer/pointer_mode.h"
#include "watcher/watcher.h"

namespace qh {
namespace {

constexpr int STATUS_USAGE = 64;

constexpr Mode MODES[] = {
    {"--run-disclaimed", runDisclaimed},
    {"--computer-pointer", runComputerPointer},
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
