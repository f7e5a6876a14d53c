#include "platform/input_readings.h"

#include <initializer_list>

#include "platform/input_state.h"

namespace qh {

std::uint32_t otherEvents() {
  using platform::CountedEvent;
  auto& input = platform::inputState();
  std::uint32_t sum = 0;  // unsigned: wraps modulo 2^32, as the counters themselves do
  for (auto type : {CountedEvent::leftMouseDown, CountedEvent::rightMouseDown,
                    CountedEvent::otherMouseDown, CountedEvent::scrollWheel,
                    CountedEvent::systemDefined}) {
    sum += input.eventCount(type);
  }
  return sum;
}

bool mouseButtonHeld() {
  using platform::MouseButton;
  auto& input = platform::inputState();
  return input.buttonDown(MouseButton::left) || input.buttonDown(MouseButton::right) ||
         input.buttonDown(MouseButton::center);
}

}  // namespace qh
