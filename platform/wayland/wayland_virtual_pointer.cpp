#include "platform/wayland/wayland_virtual_pointer.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/process_end.h"
#include "platform/wayland/wayland_tool_seat.h"

namespace qh::platform::wayland {
namespace {

// A wheel notch, in the units of wl_pointer's axis events: what wlroots gives a mouse's.
constexpr double NOTCH = 15.0;

// Whole layout pixels from `origin`, within [0, extent): flooring keeps a point inside the
// frame that contains it. Clamped before the conversion, which is undefined out of range.
std::uint32_t offset(double coordinate, double origin, std::uint32_t extent) {
  const double pixel = std::floor(coordinate - origin);
  return static_cast<std::uint32_t>(std::clamp(std::isnan(pixel) ? 0.0 : pixel, 0.0, extent - 1.0));
}

std::unique_ptr<VirtualPointer>& made() {
  static std::unique_ptr<VirtualPointer> pointer;
  return pointer;
}

}  // namespace

VirtualPointer* VirtualPointer::make() {
  Connection* connection = wayland::connection();
  const NamedSeat* seat = connection ? toolSeat(*connection) : nullptr;
  if (!seat || !connection->virtualPointers) return nullptr;
  auto* device = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(connection->virtualPointers, seat->seat);
  made().reset(new VirtualPointer(*connection, device));
  // The seat now has a pointer: its clients bind it while the tool prepares the action.
  wl_display_roundtrip(connection->display);
  atProcessEnd([] { made()->releaseButtons(); });
  return made().get();
}

VirtualPointer* VirtualPointer::instance() {
  static VirtualPointer* const pointer = make();
  return pointer;
}

VirtualPointer::VirtualPointer(Connection& connection, zwlr_virtual_pointer_v1* device)
    : connection_(connection), device_(device) {}

void VirtualPointer::moveTo(Point point, const Rect& layout) {
  const auto width = static_cast<std::uint32_t>(layout.width), height = static_cast<std::uint32_t>(layout.height);
  zwlr_virtual_pointer_v1_motion_absolute(device_, eventTime(), offset(point.x, layout.x, width),
                                          offset(point.y, layout.y, height), width, height);
  endFrame();
}

void VirtualPointer::button(std::uint32_t code, bool pressed) {
  zwlr_virtual_pointer_v1_button(device_, eventTime(), code,
                                 pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  if (pressed) held_.insert(code);
  else held_.erase(code);
  endFrame();
}

void VirtualPointer::scroll(std::int32_t down, std::int32_t right) {
  const std::uint32_t time = eventTime();
  zwlr_virtual_pointer_v1_axis_source(device_, WL_POINTER_AXIS_SOURCE_WHEEL);
  if (down) {
    zwlr_virtual_pointer_v1_axis_discrete(device_, time, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          wl_fixed_from_double(NOTCH * down), down);
  }
  if (right) {
    zwlr_virtual_pointer_v1_axis_discrete(device_, time, WL_POINTER_AXIS_HORIZONTAL_SCROLL,
                                          wl_fixed_from_double(NOTCH * right), right);
  }
  endFrame();
}

void VirtualPointer::releaseButtons() {
  while (!held_.empty()) button(*held_.begin(), false);
}

void VirtualPointer::endFrame() {
  zwlr_virtual_pointer_v1_frame(device_);
  wl_display_roundtrip(connection_.display);
}

}  // namespace qh::platform::wayland
