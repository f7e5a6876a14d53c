#include "pointer/pointer_flows.h"

#include "pointer/pointer_action.h"
#include "pointer/pointer_events.h"

namespace qh {
namespace {

using platform::EventType;
using platform::MouseButton;

constexpr double AFTER_MOVE_SECONDS = 0.012;
constexpr double AFTER_CLICK_EVENT_SECONDS = 0.04;
constexpr double BEFORE_DRAG_STEP_SECONDS = 0.025;
constexpr int DRAG_STEPS = 12;

void move(const PointerInput& input) {
  mouse(EventType::mouseMoved, input.point(), MouseButton::left, 0);
  pause(AFTER_MOVE_SECONDS);
}

void click(const PointerInput& input) {
  const bool right = input.rightButton();
  const auto press = right ? EventType::rightMouseDown : EventType::leftMouseDown;
  const auto release = right ? EventType::rightMouseUp : EventType::leftMouseUp;
  const auto button = right ? MouseButton::right : MouseButton::left;
  const int count = input.doubleClick ? 2 : 1;
  for (int i = 1; i <= count; ++i) {
    mouse(press, input.point(), button, i);
    pause(AFTER_CLICK_EVENT_SECONDS);
    mouse(release, input.point(), button, i);
    pause(AFTER_CLICK_EVENT_SECONDS);
  }
}

void drag(const PointerInput& input) {
  const Point from = input.point();
  const Point to = input.endPoint();
  mouse(EventType::leftMouseDown, from, MouseButton::left, 1);
  for (int i = 1; i <= DRAG_STEPS; ++i) {
    pause(BEFORE_DRAG_STEP_SECONDS);
    const double t = static_cast<double>(i) / DRAG_STEPS;
    mouse(EventType::leftMouseDragged, {from.x + (to.x - from.x) * t, from.y + t * (to.y - from.y)},
          MouseButton::left, 0);
  }
  mouse(EventType::leftMouseUp, to, MouseButton::left, 1);
}

}  // namespace

void performPointerFlow() {
  const auto& input = pointerAction().input;
  move(input);
  if (input.type == "click") click(input);
  else if (input.type == "drag") drag(input);
  else if (input.type == "scroll") scrollEvent();
}

}  // namespace qh
