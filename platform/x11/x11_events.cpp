// Synthetic pointer events on X11, delivered through a second master pointer of this
// process's own (see x11_second_master.h): each posted event moves that pointer to the
// event's location and presses, releases or turns the wheel there, so the window under
// that point receives it as real input while the person's pointer stays where it is.
// The master is added before the first event (in the action's first pause, or with the
// event) and taken off the server when the process ends. Key strokes go through that master's keyboard, focused on the active window (see
// x11_key_strokes.h).
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "base/process_end.h"
#include "base/utf8.h"
#include "platform/events.h"
#include "platform/stored_event.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_front_app.h"
#include "platform/x11/x11_key_strokes.h"
#include "platform/x11/x11_mac_key_codes.h"
#include "platform/x11/x11_pointer_target.h"
#include "platform/x11/x11_second_master.h"
#include "platform/x11/x11_backend.h"

namespace qh::platform {
namespace {

class X11Event final : public StoredEvent {
 public:
  // The second master's own keyboard holds no modifier: flags start empty.
  X11Event(EventType type, Point location, MouseButton button) : StoredEvent(type, location), button_(button) {}

  X11Event(EventType type, std::uint16_t keyCode) : StoredEvent(type), button_(MouseButton::left), keyCode_(keyCode) {}

  MouseButton button() const { return button_; }
  std::uint16_t keyCode() const { return keyCode_; }
  std::int32_t wheel(std::size_t i) const { return wheels_[i]; }
  void setWheels(std::int32_t vertical, std::int32_t horizontal) { wheels_ = {vertical, horizontal}; }

 private:
  MouseButton button_;
  std::uint16_t keyCode_ = 0;
  std::array<std::int32_t, 2> wheels_{};
};

// X counts in whole pixels; flooring keeps a point inside the frame that contains it.
int pixel(double coordinate) { return static_cast<int>(std::floor(coordinate)); }

unsigned xButton(MouseButton button) { return button == MouseButton::right ? 3 : 1; }

// One wheel click per line, as a wheel's notches: a negative wheel value scrolls down
// (or right), a positive one up (or left).
void turnWheel(x11::SecondMaster& master, std::int32_t lines, unsigned upButton, unsigned downButton) {
  const unsigned button = lines > 0 ? upButton : downButton;
  for (std::int32_t i = 0; i < std::abs(lines); ++i) {
    master.button(button, true);
    master.button(button, false);
  }
}

class X11Events final : public Events {
 public:
  EventRef createMouseEvent(EventType type, Point location, MouseButton button) override {
    if (!master()) return nullptr;
    return std::make_shared<X11Event>(type, location, button);
  }

  EventRef createScrollWheelEvent(ScrollUnit, std::uint32_t wheelCount, std::int32_t wheel1, std::int32_t wheel2,
                                  std::int32_t) override {
    if (!master()) return nullptr;
    auto event = std::make_shared<X11Event>(EventType::scrollWheel, Point{}, MouseButton::left);
    event->setWheels(wheelCount >= 1 ? wheel1 : 0, wheelCount >= 2 ? wheel2 : 0);
    return event;
  }

  // A key code that names no key of a PC keyboard has nothing to press.
  EventRef createKeyboardEvent(std::uint16_t keyCode, bool keyDown) override {
    if (!master() || !master()->keyboard() || !x11::xKeyCodeForMacKeyCode(keyCode)) return nullptr;
    return std::make_shared<X11Event>(keyDown ? EventType::keyDown : EventType::keyUp, keyCode);
  }

  void prepareText(const std::u16string& text) override {
    if (auto* strokes = keyStrokes()) strokes->prepareText(codePoints(text));
  }

  // Adding the master takes a few round trips, and the server then tells every client of
  // the new devices: done in the action's first pause, it delays no event.
  void preparePointerEvents() override { master(); }

  // The person's pointer: the core pointer, which the second master never moves.
  EventRef createEvent() override {
    Display* dpy = x11::display();
    if (!dpy) return nullptr;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    if (!XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rootX, &rootY, &x, &y, &mask)) return nullptr;
    return std::make_shared<X11Event>(EventType::null, Point{double(rootX), double(rootY)}, MouseButton::left);
  }

  // The process is not a destination on X: a pointer event goes where the second pointer
  // is, which the guard has checked is the captured window (pointerReachesWindow); a key
  // goes to the active window, when `pid` owns it.
  void postToPid(std::int32_t pid, const Event& generic) override {
    auto* master = this->master();
    if (!master) return;
    const auto& event = static_cast<const X11Event&>(generic);
    if (event.type() == EventType::keyDown || event.type() == EventType::keyUp) return postKey(pid, *master, event);
    master->moveTo(pixel(event.location().x), pixel(event.location().y));
    switch (event.type()) {
      case EventType::leftMouseDown:
      case EventType::rightMouseDown: master->button(xButton(event.button()), true); break;
      case EventType::leftMouseUp:
      case EventType::rightMouseUp: master->button(xButton(event.button()), false); break;
      case EventType::scrollWheel:
        turnWheel(*master, event.wheel(0), 4, 5);
        turnWheel(*master, event.wheel(1), 6, 7);
        break;
      default: break;  // a move or a drag step: the move above is the whole event
    }
  }

  std::int64_t applicationWindowNumber(const Event& event) override {
    return event.integerField(field::WINDOW_NUMBER);
  }

  bool pointerReachesWindow(std::uint32_t windowId, Point point) override {
    Display* dpy = x11::display();
    return dpy && x11::pointerReaches(dpy, windowId, pixel(point.x), pixel(point.y));
  }

 private:
  // The key goes to the window that the check before this stroke found active, while it
  // belongs to `pid`, the approved app that check found in front (x11_front_app.h): no
  // request of its own, so a stroke costs the check's one request.
  void postKey(std::int32_t pid, x11::SecondMaster& master, const X11Event& event) {
    auto* keyboard = master.keyboard();
    auto* strokes = keyStrokes();
    if (!keyboard || !strokes) return;
    if (event.type() == EventType::keyUp) return strokes->release(*keyboard);
    const auto front = x11::lastFrontApp();
    if (!front || front->app.pid != pid || !keyboard->focus(front->window)) return;
    strokes->press(*keyboard, event.keyCode(), event.text(), event.flags());
  }

  // Made on first use; the spare keys it writes are put back when the process ends.
  x11::KeyStrokes* keyStrokes() {
    std::call_once(strokesMade_, [] {
      Display* dpy = x11::display();
      if (dpy) keyStrokesInstance() = std::make_unique<x11::KeyStrokes>(dpy);
      if (keyStrokesInstance()) atProcessEnd([] { keyStrokesInstance()->restoreKeymap(); });
    });
    return keyStrokesInstance().get();
  }

  static std::unique_ptr<x11::KeyStrokes>& keyStrokesInstance() {
    static std::unique_ptr<x11::KeyStrokes> instance;
    return instance;
  }

  // Added on first use, on the shared connection; removed by the process-end hook.
  x11::SecondMaster* master() {
    std::call_once(added_, [] {
      Display* dpy = x11::display();
      if (dpy) secondMaster() = x11::SecondMaster::add(dpy);
      if (secondMaster()) atProcessEnd([] { secondMaster().reset(); });
    });
    return secondMaster().get();
  }

  static std::unique_ptr<x11::SecondMaster>& secondMaster() {
    static std::unique_ptr<x11::SecondMaster> instance;
    return instance;
  }

  std::once_flag added_;
  std::once_flag strokesMade_;
};

}  // namespace

Events& x11Events() {
  static X11Events instance;
  return instance;
}

}  // namespace qh::platform
