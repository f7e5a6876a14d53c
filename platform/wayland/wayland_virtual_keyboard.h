#pragma once
// The tool's keyboard: one virtual keyboard on the tool's seat, made once and kept for the
// life of the process, with the keymap the tool writes (wayland_keymap.h). wlroots does
// not derive a virtual keyboard's modifiers from its keys, so each stroke states its
// modifiers itself. Characters of the text being typed are put on spare keys, the whole
// text's at once where the spare keys suffice, else a keymap per batch.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/wayland/wayland_connection.h"

namespace qh::platform::wayland {

class VirtualKeyboard {
 public:
  // Made on the first call; null when the compositor offers no virtual keyboard, the
  // tool's seat is missing or no keymap could be written. A key it holds is released when
  // the process ends.
  static VirtualKeyboard* instance();

  // Puts the tool's seat's focus on the window that has the person's, where it is not
  // already: the tool's keys go to its seat's focus, and the person's front app is what
  // the tool types into. sway moves a seat's focus only through a command run by that
  // seat's own input, so the keyboard presses a key bound for that moment to focus the
  // window. False when the person's focus is on no window or it could not be followed.
  bool followPersonsFocus();

  // The text the coming strokes carry, in typing order.
  void prepareText(const std::u32string& text);

  // Presses the Linux key `key` (or, for `text`, the keys of its characters: all but the
  // last tapped, the last held) with exactly the modifiers `mask`.
  bool press(std::uint32_t key, const std::optional<std::u32string>& text, std::uint32_t mask);
  // Releases what press holds, and the modifiers.
  void release();

 private:
  static VirtualKeyboard* make();
  VirtualKeyboard(Connection& connection, zwp_virtual_keyboard_v1* device);
  bool upload(const std::u32string& characters);
  std::optional<std::uint32_t> keyFor(char32_t character);
  void key(std::uint32_t key, bool pressed);
  void modifiers(std::uint32_t mask);
  void settle();
  bool focus(std::uint32_t windowId);

  Connection& connection_;
  zwp_virtual_keyboard_v1* device_;
  std::u32string upcoming_;  // the carried text still to come
  std::map<char32_t, std::uint32_t> spareKeys_;
  std::optional<std::uint32_t> held_;
};

}  // namespace qh::platform::wayland
