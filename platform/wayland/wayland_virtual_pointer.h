#pragma once
// The tool's pointer: one virtual pointer device on the tool's seat, made once and kept for
// the life of the process. A device made and dropped per event flips the seat's
// capabilities under the clients, which then lose clicks (and wlroots has crashed on it).
// Each request is a whole pointer frame, flushed and confirmed by a round trip, so that the
// compositor has applied it before the next check of the desktop.
#include <cstdint>
#include <set>

#include "base/geometry.h"
#include "platform/wayland/wayland_connection.h"

namespace qh::platform::wayland {

class VirtualPointer {
 public:
  // Made on the first call; null when the compositor offers no virtual pointer or the
  // tool's seat is missing. Buttons it holds are released when the process ends.
  static VirtualPointer* instance();

  // Moves the seat's cursor to `point`, in layout coordinates within `layout` (the box of
  // all outputs).
  void moveTo(Point point, const Rect& layout);
  // Presses or releases a button (Linux input codes: BTN_LEFT, BTN_RIGHT).
  void button(std::uint32_t code, bool pressed);
  // Turns the wheel by whole notches: positive scrolls down (vertical) or right (horizontal).
  void scroll(std::int32_t down, std::int32_t right);
  void releaseButtons();

 private:
  static VirtualPointer* make();
  VirtualPointer(Connection& connection, zwlr_virtual_pointer_v1* device);
  void endFrame();

  Connection& connection_;
  zwlr_virtual_pointer_v1* device_;
  std::set<std::uint32_t> held_;
};

}  // namespace qh::platform::wayland
