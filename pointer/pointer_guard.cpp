#include "pointer/pointer_guard.h"

#include <unistd.h>

#include "base/run_loop.h"
#include "platform/events.h"
#include "platform/input_readings.h"
#include "platform/input_state.h"
#include "platform/window_list.h"
#include "platform/workspace.h"
#include "pointer/captured_window.h"
#include "pointer/fail_pointer.h"
#include "pointer/human_input.h"
#include "pointer/pointer_action.h"

namespace qh {
namespace {

bool hasBundleId(const std::optional<platform::RunningApp>& app, const std::string& bundleId) {
  return app && app->bundleId && *app->bundleId == bundleId;
}

// The person's input is watched whenever the action is in the foreground, and in the
// background only while the target happens to be in front (where the person is using it).
void checkPersonIdle(const PointerAction& action, bool targetInFront) {
  if (!action.input.background || targetInFront) {
    auto& input = platform::inputState();
    if (input.secureInputEnabled()) failPointer(USER_INTERRUPTED);
    if (humanInputCount() != action.inputBaseline) failPointer(USER_INTERRUPTED);
  }
}

void checkCapturedWindow(const PointerInput& input, std::optional<Point> eventPoint) {
  const auto list = platform::windowList().onScreenWindows();
  if (!list || !capturedWindowUnchanged(*list, input.windowId, input.targetPid, input.windowBounds.rect()))
    failPointer(APP_CHANGED);
  // Where events are delivered like the person's pointer's, a window covering the point
  // would get the event in place of the captured one.
  if (eventPoint && !platform::events().pointerReachesWindow(input.windowId, *eventPoint)) failPointer(APP_CHANGED);
}

}  // namespace

void ensurePointerTarget(std::optional<Point> eventPoint) {
  auto& action = pointerAction();
  const auto& input = action.input;
  // The host ending hands this process to another parent; nobody would hear the result.
  if (getppid() != action.parentPid) failPointer(USER_INTERRUPTED);
  RunLoop::main().turnOnce();
  platform::inputState().catchUp();  // a click just before this event must count

  const auto front = platform::workspace().frontmostApplication();
  const bool targetInFront = front && front->pid == input.targetPid;
  // Input the person made in the target while it was behind belongs to the past; count
  // from the moment it comes to the front.
  if (input.background && targetInFront && !action.targetWasFront) action.inputBaseline = humanInputCount();
  action.targetWasFront = targetInFront;

  if (mouseButtonHeld()) failPointer(USER_INTERRUPTED);
  checkPersonIdle(action, targetInFront);
  if (!input.background && !(targetInFront && hasBundleId(front, input.targetBundleId)))
    failPointer(APP_CHANGED);

  if (!hasBundleId(platform::workspace().runningApplication(input.targetPid), input.targetBundleId))
    failPointer(APP_CHANGED);
  checkCapturedWindow(input, eventPoint);
}

}  // namespace qh
