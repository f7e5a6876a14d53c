#include "pointer/route_pointer_event.h"

namespace qh {

void routePointerEvent(platform::Event& event, std::int32_t pid, std::uint32_t window, Point point,
                       std::int64_t group) {
  namespace field = platform::field;
  const auto windowNumber = static_cast<std::int64_t>(window);  // zero-extended
  event.setLocation(point);
  event.setFlags(0);
  event.setIntegerField(field::TARGET_UNIX_PROCESS_ID, pid);
  event.setIntegerField(field::WINDOW_UNDER_POINTER, windowNumber);
  event.setIntegerField(field::WINDOW_UNDER_POINTER_THAT_CAN_HANDLE, windowNumber);
  event.setIntegerField(field::WINDOW_NUMBER, windowNumber);
  event.setIntegerField(field::EVENT_GROUP, group);
}

}  // namespace qh
