#include "keyboard/foreground_delivery.h"

#include "base/run_loop.h"
#include "base/sleep_fully.h"
#include "keyboard/input_failure.h"
#include "platform/events.h"
#include "platform/workspace.h"

namespace qh {

std::int32_t ensureTarget(std::string_view targetBundleId) {
  RunLoop::main().turnOnce();
  const auto front = platform::workspace().frontmostApplication();
  if (!front || !front->bundleId || *front->bundleId != targetBundleId)
    failInput("app_changed", "The app in front changed. No further keys were sent; reopen the intended app and retry.");
  return front->pid;
}

void postKey(std::string_view targetBundleId, const Stroke& stroke) {
  const auto pid = ensureTarget(targetBundleId);
  auto& events = platform::events();
  const auto down = events.createKeyboardEvent(stroke.keyCode, true);
  const auto up = events.createKeyboardEvent(stroke.keyCode, false);
  if (!down || !up) failInput("failed", "macOS could not create a keyboard event.");
  for (const auto& event : {down, up}) {
    // New events carry the modifiers held right now; the stroke's flags replace them all.
    event->setFlags(stroke.flags);
    if (stroke.text) event->setUnicodeString(*stroke.text);
  }
  events.postToPid(pid, *down);
  events.postToPid(pid, *up);
  sleepFully(STROKE_PAUSE_MICROSECONDS);
}

}  // namespace qh
