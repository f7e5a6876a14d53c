#pragma once
// The person's input as the X11 backend follows it from events: held modifiers from the
// keyboard extension's state notifications, and key presses, button presses and scrolls
// from XInput2 raw events. Nothing here talks to the server, so it is tested on its own.
#include <array>
#include <bitset>
#include <cstdint>

#include "platform/input_state.h"

namespace qh::platform::x11 {

// The tool's modifier flags for an X modifier state: Shift, Control, Mod1 (Alt) as Option
// and Mod4 (Super) as Command; a locked Caps Lock as the Caps Lock flag. X has no Fn
// modifier (keyboards handle Fn themselves), and Mod5 (AltGr, the third-level key) and
// Mod2 (Num Lock) have no counterpart, so none of them is reported.
std::uint64_t flagsFromModifiers(unsigned heldModifiers, unsigned lockedModifiers);

class InputTracker {
 public:
  void setModifiers(unsigned heldModifiers, unsigned lockedModifiers);
  // The keys bound to modifiers (Shift, Control, Alt, Super, the locks). Their presses only
  // change the modifier state: like the system's own counter, the key-press count leaves
  // them out, or every tap of the shortcut would look like typing.
  void setModifierKeys(const std::bitset<256>& keycodes) { modifierKeys_ = keycodes; }
  void keyPressed(int keycode);
  // X button numbers: 1 left, 2 middle, 3 right, 4 to 7 the wheels, 8 and up extra buttons.
  void buttonPressed(int button);
  void buttonReleased(int button);
  // A button found down (or up) without an event, as when the watching starts.
  void setButtonHeld(MouseButton button, bool held) { held_[static_cast<std::size_t>(button)] = held; }

  std::uint64_t flags() const { return flags_; }
  std::uint32_t count(CountedEvent type) const;
  bool buttonDown(MouseButton button) const;

 private:
  std::uint64_t flags_ = 0;
  std::array<std::uint32_t, 6> counts_{};  // by CountedEvent
  std::array<bool, 3> held_{};             // left, right, center
  std::bitset<256> modifierKeys_;
};

}  // namespace qh::platform::x11
