#include "platform/x11/x11_input_tracker.h"

#include <X11/X.h>

#include "platform/modifiers.h"

namespace qh::platform::x11 {
namespace {

constexpr std::uint64_t CAPS_LOCK = 0x10000;

std::size_t slot(CountedEvent type) { return static_cast<std::size_t>(type); }

// The held-button slot of an X button, if it is one of the three the tool knows.
int heldSlot(int button) {
  switch (button) {
    case 1: return static_cast<int>(MouseButton::left);
    case 3: return static_cast<int>(MouseButton::right);
    case 2: return static_cast<int>(MouseButton::center);
    default: return -1;
  }
}

}  // namespace

std::uint64_t flagsFromModifiers(unsigned heldModifiers, unsigned lockedModifiers) {
  std::uint64_t flags = 0;
  if (heldModifiers & ShiftMask) flags |= SHIFT;
  if (heldModifiers & ControlMask) flags |= CTRL;
  if (heldModifiers & Mod1Mask) flags |= ALT;
  if (heldModifiers & Mod4Mask) flags |= CMD;
  if (lockedModifiers & LockMask) flags |= CAPS_LOCK;
  return flags;
}

void InputTracker::setModifiers(unsigned heldModifiers, unsigned lockedModifiers) {
  flags_ = flagsFromModifiers(heldModifiers, lockedModifiers);
}

void InputTracker::keyPressed(int keycode) {
  if (keycode >= 0 && keycode < 256 && modifierKeys_.test(static_cast<std::size_t>(keycode))) return;
  ++counts_[slot(CountedEvent::keyDown)];
}

void InputTracker::buttonPressed(int button) {
  CountedEvent type = CountedEvent::otherMouseDown;
  if (button == 1) type = CountedEvent::leftMouseDown;
  if (button == 3) type = CountedEvent::rightMouseDown;
  if (button >= 4 && button <= 7) type = CountedEvent::scrollWheel;
  ++counts_[slot(type)];  // unsigned: wraps at 2^32 like the system's counters
  if (const int held = heldSlot(button); held >= 0) held_[static_cast<std::size_t>(held)] = true;
}

void InputTracker::buttonReleased(int button) {
  if (const int held = heldSlot(button); held >= 0) held_[static_cast<std::size_t>(held)] = false;
}

std::uint32_t InputTracker::count(CountedEvent type) const { return counts_[slot(type)]; }

bool InputTracker::buttonDown(MouseButton button) const { return held_[static_cast<std::size_t>(button)]; }

}  // namespace qh::platform::x11
