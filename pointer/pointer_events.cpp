#include "pointer/pointer_events.h"

#include "base/run_loop.h"
#include "pointer/fail_pointer.h"
#include "pointer/pointer_action.h"
#include "pointer/pointer_guard.h"
#include "pointer/pointer_lines.h"
#include "pointer/route_pointer_event.h"

namespace qh {
namespace {

using platform::EventType;

bool holdsButton(EventType type) {
  return type == EventType::leftMouseDown || type == EventType::rightMouseDown ||
         type == EventType::leftMouseDragged;
}

bool releasesButton(EventType type) { return type == EventType::leftMouseUp || type == EventType::rightMouseUp; }

// The button-up that ends a press or drag step at `point`, routed like the action's events.
platform::EventRef releaseFor(Point point, platform::MouseButton button) {
  const auto& action = pointerAction();
  const auto type = button == platform::MouseButton::left ? EventType::leftMouseUp : EventType::rightMouseUp;
  auto release = platform::events().createMouseEvent(type, point, button);
  if (release) routePointerEvent(*release, action.input.targetPid, action.input.windowId, point, action.group);
  return release;
}

}  // namespace

void pause(double seconds) { RunLoop::main().runFor(seconds); }

void mouse(EventType type, Point point, platform::MouseButton button, std::int64_t clickState) {
  ensurePointerTarget(point);
  auto& action = pointerAction();
  auto event = platform::events().createMouseEvent(type, point, button);
  if (!event) failPointer(NO_MOUSE_EVENT);
  routePointerEvent(*event, action.input.targetPid, action.input.windowId, point, action.group);
  event->setIntegerField(platform::field::CLICK_STATE, clickState);
  if (holdsButton(type)) action.pendingRelease = releaseFor(point, button);
  showPointer(point);
  platform::events().postToPid(action.input.targetPid, *event);
  if (releasesButton(type)) action.pendingRelease.reset();
}

void scrollEvent() {
  const auto& action = pointerAction();
  ensurePointerTarget(action.input.point());
  const auto& input = action.input;
  // Negated: a positive "dy" scrolls down towards later content and a positive "dx" right,
  // in the sense of the screen coordinates.
  auto event = platform::events().createScrollWheelEvent(platform::ScrollUnit::line, 2, -input.dy.value_or(0),
                                                         -input.dx.value_or(0), 0);
  if (!event) failPointer(NO_SCROLL_EVENT);
  routePointerEvent(*event, input.targetPid, input.windowId, input.point(), action.group);
  platform::events().postToPid(input.targetPid, *event);
}

}  // namespace qh
