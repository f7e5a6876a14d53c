#pragma once
// The working state of the one pointer action this process performs. It lives as long as
// the process: every action is a new process, and every way out of it ends the process.
#include <cstdint>

#include "platform/events.h"
#include "pointer/pointer_request.h"

namespace qh {

struct PointerAction {
  PointerInput input;
  // The button-up that would end a press now held in the target app, posted to
  // `releasePid` should the action stop before its own release.
  platform::EventRef pendingRelease;
  std::int32_t releasePid = 0;
  std::int32_t parentPid = 0;       // the parent taken after validation
  std::uint32_t inputBaseline = 0;  // humanInputCount() at the start, or when renewed
  bool targetWasFront = false;      // at the last guard check
  std::int64_t group = 0;           // stamped on every event of the action
};

// The process's one action.
PointerAction& pointerAction();

}  // namespace qh
