#include "app/dispatch.h"

#include "base/arguments.h"
#include "base/emit.h"
#include "watcher/watcher_mode.h"

namespace qh {
namespace {

constexpr int STATUS_USAGE = 64;

}  // namespace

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
  runDefaultMode();
}

}  // namespace qh
