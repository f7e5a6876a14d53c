#include "pointer/human_input.h"

#include "platform/input_readings.h"
#include "platform/input_state.h"

namespace qh {

std::uint32_t humanInputCount() {
  // Unsigned arithmetic wraps modulo 2^32 as the counters do, so only a change differs.
  return otherEvents() + platform::inputState().eventCount(platform::CountedEvent::keyDown);
}

}  // namespace qh
