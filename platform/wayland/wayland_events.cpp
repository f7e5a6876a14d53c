// Synthetic events under a wlroots compositor, delivered through the tool's own devices
// on the tool's own seat. Each pointer event moves that seat's cursor to the event's
// location (wayland_virtual_pointer.h) and presses, releases or turns the wheel there, so
// the window under that point receives it as real input while the person's cursor, on
// their seat, stays where it is. A process is no destination: the guard has checked before
// each event that the point shows the captured window (pointerReachesWindow). Key strokes
// go through the seat's keyboard (wayland_virtual_keyboard.h) to the seat's focus.
#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <memory>

#include "base/utf8.h"
#include "platform/events.h"
#include "platform/mac_key_codes.h"
#include "platform/stored_event.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wayland_compositor_ipc.h"
#include "platform/wayland/wayland_desktop.h"
#include "platform/wayland/wayland_keymap.h"
#include "platform/wayland/wayland_tool_seat.h"
#include "platform/wayland/wayland_virtual_keyboard.h"
#include "platform/wayland/wayland_virtual_pointer.h"

namespace qh::platform {
namespace {

using wayland::VirtualKeyboard;
using wayland::VirtualPointer;

class WaylandEvent final : public StoredEvent {
 public:
  WaylandEvent(EventType type, Point location, MouseButton button) : StoredEvent(type, location), button_(button) {}
  WaylandEvent(EventType type, std::uint16_t linuxKey)
      : StoredEvent(type), button_(MouseButton::left), linuxKey_(linuxKey) {}

  MouseButton button() const { return button_; }
  std::uint16_t linuxKey() const { return linuxKey_; }
  std::int32_t wheel(std::size_t i) const { return wheels_[i]; }
  void setWheels(std::int32_t vertical, std::int32_t horizontal) { wheels_ = {vertical, horizontal}; }

 private:
  MouseButton button_;
  std::uint16_t linuxKey_ = 0;
  std::array<std::int32_t, 2> wheels_{};
};

std::uint32_t buttonCode(MouseButton button) { return button == MouseButton::right ? BTN_RIGHT : BTN_LEFT; }

// The box of all outputs, which absolute motion spans.
std::optional<Rect> layoutBox() {
  const auto desktop = wayland::readDesktop();
  if (!desktop || desktop->outputs.empty()) return std::nullopt;
  Rect box = desktop->outputs.front().frame;
  for (const auto& output : desktop->outputs) {
    const double right = std::max(box.x + box.width, output.frame.x + output.frame.width);
    const double bottom = std::max(box.y + box.height, output.frame.y + output.frame.height);
    box.x = std::min(box.x, output.frame.x);
    box.y = std::min(box.y, output.frame.y);
    box.width = right - box.x;
    box.height = bottom - box.y;
  }
  return box;
}

class WaylandEvents final : public Events {
 public:
  EventRef createMouseEvent(EventType type, Point location, MouseButton button) override {
    if (!VirtualPointer::instance()) return nullptr;
    return std::make_shared<WaylandEvent>(type, location, button);
  }

  EventRef createScrollWheelEvent(ScrollUnit, std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2,
                                  std::int32_t) override {
    if (!VirtualPointer::instance()) return nullptr;
    auto event = std::make_shared<WaylandEvent>(EventType::scrollWheel, Point{}, MouseButton::left);
    event->setWheels(wheelCount >= 1 ? wheel1 : 0, wheelCount >= 2 ? wheel2 : 0);
    return event;
  }

  // A key code that names no key of a PC keyboard has nothing to press. A stroke is made
  // just after the check that the approved app has the person's focus: its key-down
  // brings the tool's seat's focus there too, or is not made.
  EventRef createKeyboardEvent(std::uint16_t keyCode, bool keyDown) override {
    const auto linuxKey = linuxKeyCodeForMacKeyCode(keyCode);
    auto* keyboard = VirtualKeyboard::instance();
    if (!linuxKey || !keyboard || (keyDown && !keyboard->followPersonsFocus())) return nullptr;
    return std::make_shared<WaylandEvent>(keyDown ? EventType::keyDown : EventType::keyUp, *linuxKey);
  }

  void prepareText(const std::u16string& text) override {
    if (auto* keyboard = VirtualKeyboard::instance()) keyboard->prepareText(codePoints(text));
  }

  // The person's cursor is not told to clients that show no surface under it. The tool's
  // seat never moves it, and the person moving it interrupts the action (the input
  // state's activity): it is answered as where it was when the action began. Asked before
  // the action's first event, this makes the tool's pointer device, so that the clients
  // have bound the seat's new pointer by the time that event comes.
  EventRef createEvent() override {
    VirtualPointer::instance();
    return std::make_shared<WaylandEvent>(EventType::null, Point{}, MouseButton::left);
  }

  void postToPid(std::int32_t, const Event& generic) override {
    const auto& event = static_cast<const WaylandEvent&>(generic);
    if (event.type() == EventType::keyDown || event.type() == EventType::keyUp) return postKey(event);
    auto* pointer = VirtualPointer::instance();
    const auto layout = layoutBox();
    if (!pointer || !layout) return;
    pointer->moveTo(event.location(), *layout);
    switch (event.type()) {
      case EventType::leftMouseDown:
      case EventType::rightMouseDown: pointer->button(buttonCode(event.button()), true); break;
      case EventType::leftMouseUp:
      case EventType::rightMouseUp: pointer->button(buttonCode(event.button()), false); break;
      // Negative wheel values scroll down (or right), as the system's wheel does.
      case EventType::scrollWheel: pointer->scroll(-event.wheel(0), -event.wheel(1)); break;
      default: break;  // a move or a drag step: the move above is the whole event
    }
  }

  std::int64_t applicationWindowNumber(const Event& event) override {
    return event.integerField(field::WINDOW_NUMBER);
  }

  // The event goes to the surface under the tool's cursor: the captured window only where
  // it is the front-most window at the point.
  bool pointerReachesWindow(std::uint32_t windowId, Point point) override {
    const auto desktop = wayland::readDesktop();
    if (!desktop) return false;
    const auto* front = wayland::windowAt(*desktop, point);
    return front && front->id == windowId;
  }

 private:
  // The key goes to the tool's seat's focus, which its creation put on the person's front
  // window, the one the check before the stroke found to be the approved app's.
  void postKey(const WaylandEvent& event) {
    auto* keyboard = VirtualKeyboard::instance();
    if (!keyboard) return;
    if (event.type() == EventType::keyUp) return keyboard->release();
    const auto text = event.text() ? std::optional(codePoints(*event.text())) : std::nullopt;
    keyboard->press(event.linuxKey(), text, wayland::modifierMask(event.flags()));
  }
};

}  // namespace

Events& waylandEvents() {
  static WaylandEvents instance;
  return instance;
}

}  // namespace qh::platform
