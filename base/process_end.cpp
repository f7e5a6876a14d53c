#include "base/process_end.h"

#include <mutex>
#include <vector>

namespace qh {
namespace {

std::mutex hooksMutex;
std::vector<void (*)()> hooks;

}  // namespace

void atProcessEnd(void (*hook)()) {
  std::lock_guard lock(hooksMutex);
  hooks.push_back(hook);
}

void runProcessEndHooks() {
  std::vector<void (*)()> due;
  {
    std::lock_guard lock(hooksMutex);
    due.swap(hooks);  // a second ending thread finds nothing left to run
  }
  for (auto it = due.rbegin(); it != due.rend(); ++it) (*it)();
}

}  // namespace qh
