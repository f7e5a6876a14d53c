#include "pointer/fail_pointer.h"

#include "base/tool_result.h"
#include "pointer/pointer_action.h"
#include "pointer/pointer_lines.h"

namespace qh {

void failPointer(std::string_view code, std::string_view message) {
  auto& action = pointerAction();
  // A press the action made must not stay down in the target app after this process ends.
  if (action.pendingRelease) platform::events().postToPid(action.releasePid, *action.pendingRelease);
  hidePointer();
  failTool(code, message);
}

void failPointer(const PointerFailure& failure) { failPointer(failure.code, failure.message); }

}  // namespace qh
