#include "pointer/pointer_mode.h"

#include <unistd.h>

#include <chrono>
#include <optional>

#include "base/ending_signals.h"
#include "base/run_loop.h"
#include "base/standard_input.h"
#include "base/timer_slack.h"
#include "base/tool_result.h"
#include "platform/events.h"
#include "platform/input_state.h"
#include "platform/system.h"
#include "pointer/event_group.h"
#include "pointer/fail_pointer.h"
#include "pointer/human_input.h"
#include "pointer/pointer_action.h"
#include "pointer/pointer_events.h"
#include "pointer/pointer_flows.h"
#include "pointer/pointer_guard.h"
#include "pointer/pointer_lines.h"
#include "pointer/pointer_validation.h"
#include "pointer/press_target.h"

namespace qh {
namespace {

constexpr auto FIRST_LINE_PAUSE = std::chrono::milliseconds(80);

// Decodes and checks the request in order; the first failure ends the process.
PointerInput validatedRequest() {
  const auto text = readStandardInput();
  const auto input = text ? decodePointerInput(*text) : std::nullopt;
  if (!input) failPointer(STALE_REQUEST);
  if (const auto problem = requestProblem(*input)) failPointer(*problem);
  pointerAction().releasePid = input->targetPid;
  if (const auto problem = endPointProblem(*input)) failPointer(*problem);
  // Last, so that a bad request is reported as such even without the permission.
  if (!platform::system().preflightPostEventAccess()) failPointer(NO_POST_EVENT_ACCESS);
  return *input;
}

std::optional<Point> physicalPointer() {
  const auto probe = platform::events().createEvent();
  if (!probe) return std::nullopt;
  return probe->location();
}

// The pause after the first position line. What a flow of events needs in place before
// its first event (see Events::preparePointerEvents) is got ready inside it, since it
// touches no app; the pause lasts at least its time from the line on, and longer only when
// that work does.
void pauseAfterTheFirstLine(bool eventsFollow) {
  const auto pauseEnds = RunLoop::Clock::now() + FIRST_LINE_PAUSE;
  if (eventsFollow) platform::events().preparePointerEvents();
  RunLoop::main().runUntil(pauseEnds);
}

// A signal that would end the process cancels the action instead, at its next wait: the
// button it holds is released before the process ends.
void armCancellation() {
  catchEndingSignals([](int) { failPointer(CANCELLED); });
}

}  // namespace

void runPointerMode() {
  // An action is mostly waits, for its pauses and for the system's answers: each should
  // end when it is due, on a busy machine too.
  wakeOnTime();
  auto& action = pointerAction();
  action.input = validatedRequest();
  const auto& input = action.input;
  action.parentPid = getppid();
  platform::inputState().catchUp();  // input from before the action is not an interruption
  action.inputBaseline = humanInputCount();
  action.targetWasFront = !input.background;

  ensurePointerTarget();
  action.group = drawEventGroup();
  // Only now: a signal while the request is read or first checked ends the process by
  // its default action, before anything has reached the app.
  armCancellation();

  const auto pointerBefore = physicalPointer();
  const auto pressTarget = pressEligible(input) ? exactPressTarget(input, input.point()) : std::nullopt;
  action.group += 1;  // 1...2147483647
  showPointer(input.point());
  pauseAfterTheFirstLine(/*eventsFollow=*/!pressTarget);

  if (pressTarget) pressElement(*pressTarget, input.point());
  else performPointerFlow();

  const auto pointerAfter = physicalPointer();
  showPointer(input.endPoint());
  succeedTool({{"ok", true},
               {"delivery", pressTarget ? "accessibility_press" : "process_event"},
               {"background", input.background},
               {"physicalPointerUnchanged", pointerBefore && pointerAfter && *pointerBefore == *pointerAfter}});
}

}  // namespace qh
