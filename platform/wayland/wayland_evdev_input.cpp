#include "platform/wayland/wayland_evdev_input.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/modifiers.h"

namespace qh::platform::wayland {
namespace {

// The keys that only change the modifier state. Like the system's own counter, the
// key-press count leaves them out, or every tap of the shortcut would look like typing.
// The right Alt key is AltGr on most layouts (the third level, not Option), and the reader
// knows no layout: it is neither Option nor a typed key.
bool isModifierKey(unsigned code) {
  switch (code) {
    case KEY_LEFTSHIFT: case KEY_RIGHTSHIFT: case KEY_LEFTCTRL: case KEY_RIGHTCTRL:
    case KEY_LEFTALT: case KEY_RIGHTALT: case KEY_LEFTMETA: case KEY_RIGHTMETA:
    case KEY_CAPSLOCK: case KEY_NUMLOCK: case KEY_FN:
      return true;
    default:
      return false;
  }
}

// Media, volume and brightness keys: the system-defined events of the counters.
bool isSystemKey(unsigned code) {
  switch (code) {
    case KEY_MUTE: case KEY_VOLUMEDOWN: case KEY_VOLUMEUP: case KEY_PLAYPAUSE: case KEY_PLAYCD:
    case KEY_PAUSECD: case KEY_STOPCD: case KEY_NEXTSONG: case KEY_PREVIOUSSONG: case KEY_EJECTCD:
    case KEY_BRIGHTNESSDOWN: case KEY_BRIGHTNESSUP: case KEY_KBDILLUMTOGGLE: case KEY_KBDILLUMDOWN:
    case KEY_KBDILLUMUP:
      return true;
    default:
      return false;
  }
}

// The codes between the keyboard's keys that are no keys: joystick, gamepad, touch and
// pen buttons (a touchpad's touches among them), and the extra joystick buttons.
bool isKeyboardKey(unsigned code) {
  return (code < BTN_MISC || code >= KEY_OK) && code < BTN_TRIGGER_HAPPY;
}

bool isMouseButton(unsigned code) { return code >= BTN_MOUSE && code <= BTN_TASK; }

CountedEvent pressOf(unsigned button) {
  if (button == BTN_LEFT) return CountedEvent::leftMouseDown;
  if (button == BTN_RIGHT) return CountedEvent::rightMouseDown;
  return CountedEvent::otherMouseDown;
}

bool isWheel(unsigned code) {
  return code == REL_WHEEL || code == REL_HWHEEL || code == REL_WHEEL_HI_RES || code == REL_HWHEEL_HI_RES;
}

bool anyHolds(const std::map<int, HeldKeys>& held, std::initializer_list<unsigned> codes) {
  return std::any_of(held.begin(), held.end(), [&](const auto& device) {
    return std::any_of(codes.begin(), codes.end(), [&](unsigned code) { return device.second.test(code); });
  });
}

enum KeyValue { RELEASED = 0, PRESSED = 1, REPEATED = 2 };

}  // namespace

void EvdevInput::apply(int device, const input_event& event) {
  if (event.type == EV_SYN) {
    if (event.code == SYN_DROPPED) {
      // What was dropped may have held a press: counted as one, so no tap it spoiled fires.
      dropping_[device] = true;
      bump(CountedEvent::keyDown);
    } else if (event.code == SYN_REPORT) {
      dropping_.erase(device);
    }
    return;
  }
  if (dropping_.count(device)) return;
  if (event.type == EV_KEY) key(device, event.code, event.value);
  // Each wheel event counts; a notch reported at both resolutions counts twice, which
  // only the counter's value sees, never a comparison of it.
  if (event.type == EV_REL && isWheel(event.code) && event.value != 0) bump(CountedEvent::scrollWheel);
}

void EvdevInput::key(int device, unsigned code, int value) {
  if (code >= KEY_CNT) return;
  held_[device].set(code, value != RELEASED);
  if (value == RELEASED || isModifierKey(code)) return;
  if (isMouseButton(code)) {
    if (value == PRESSED) bump(pressOf(code));
  } else if (isSystemKey(code)) {
    bump(CountedEvent::systemDefined);
  } else if (isKeyboardKey(code)) {
    bump(CountedEvent::keyDown);  // a repeat is a key-down too, as the system counts it
  }
}

void EvdevInput::setHeldKeys(int device, const HeldKeys& keys) { held_[device] = keys; }

void EvdevInput::forget(int device) {
  held_.erase(device);
  dropping_.erase(device);
}

std::uint64_t EvdevInput::flags() const {
  std::uint64_t flags = 0;
  if (anyHolds(held_, {KEY_LEFTSHIFT, KEY_RIGHTSHIFT})) flags |= SHIFT;
  if (anyHolds(held_, {KEY_LEFTCTRL, KEY_RIGHTCTRL})) flags |= CTRL;
  if (anyHolds(held_, {KEY_LEFTALT})) flags |= ALT;
  if (anyHolds(held_, {KEY_LEFTMETA, KEY_RIGHTMETA})) flags |= CMD;
  if (anyHolds(held_, {KEY_FN})) flags |= FN;
  return flags;
}

bool EvdevInput::buttonDown(MouseButton button) const {
  switch (button) {
    case MouseButton::left: return anyHolds(held_, {BTN_LEFT});
    case MouseButton::right: return anyHolds(held_, {BTN_RIGHT});
    case MouseButton::center: return anyHolds(held_, {BTN_MIDDLE});
  }
  return false;
}

void EvdevStream::feed(const char* bytes, std::size_t size,
                       const std::function<void(const input_event&)>& event) {
  partial_.append(bytes, size);
  std::size_t at = 0;
  for (; partial_.size() - at >= sizeof(input_event); at += sizeof(input_event)) {
    input_event one;
    std::memcpy(&one, partial_.data() + at, sizeof one);
    event(one);
  }
  partial_.erase(0, at);
}

}  // namespace qh::platform::wayland
