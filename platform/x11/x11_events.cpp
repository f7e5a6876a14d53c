// Synthetic events on X11 are not offered by this backend yet (the system answers that this
// process may not post events): no event can be created, and nothing is ever posted.
#include "platform/events.h"

namespace qh::platform {
namespace {

class X11Events final : public Events {
 public:
  EventRef createMouseEvent(EventType, Point, MouseButton) override { return nullptr; }
  EventRef createScrollWheelEvent(ScrollUnit, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) override {
    return nullptr;
  }
  EventRef createKeyboardEvent(std::uint16_t, bool) override { return nullptr; }
  EventRef createEvent() override { return nullptr; }
  void postToPid(std::int32_t, const Event&) override {}
  std::int64_t applicationWindowNumber(const Event&) override { return 0; }
};

}  // namespace

Events& events() {
  static X11Events instance;
  return instance;
}

}  // namespace qh::platform
