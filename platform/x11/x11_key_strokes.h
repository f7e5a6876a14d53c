#pragma once
// Key strokes typed through the second master's keyboard (x11_second_keyboard.h): the
// modifier keys a stroke's flags name are pressed around its key on that keyboard alone,
// so the stroke carries exactly its own modifiers whatever the person holds. The key is
// the one at the macOS key code's position or, for a stroke that carries text, spare keys
// holding that text's characters (x11_spare_keys.h): the text of the whole request is
// written into the keymap in as few changes as the spare keys allow, each character once,
// and a character on a spare key's second level is typed with Shift around it.
#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/x11_second_keyboard.h"
#include "platform/x11/x11_spare_keys.h"

namespace qh::platform::x11 {

// The keysyms of the modifier keys that carry `flags` (the tool's event flags), in the
// order they are pressed: Control, Option (the level-3 chooser), Command (Super), Shift.
std::vector<KeySym> modifierKeysyms(std::uint64_t flags);

class KeyStrokes {
 public:
  // `dpy` must outlive the strokes.
  explicit KeyStrokes(Display* dpy) : dpy_(dpy) {}

  // The text that the coming strokes carry, in typing order: its characters are written
  // into spare keys batch by batch as the strokes reach them.
  void prepareText(const std::u32string& text);

  // Presses the stroke's modifier keys and then its key; a stroke carrying several
  // characters types all but the last and holds the last. False, with nothing pressed,
  // when a key could not be found or written. The presses are only queued: release()
  // sends them together with the releases, so a stroke is one write to the server, and
  // nothing waits for an answer.
  bool press(SecondKeyboard& keyboard, std::uint16_t macKeyCode, const std::optional<std::u16string>& text,
             std::uint64_t flags);
  // Releases the key and then the modifiers that press left down, and sends the stroke.
  void release(SecondKeyboard& keyboard);

  // Puts the spare keys back, after letting the apps read the last of them.
  void restoreKeymap() { spare_.reset(); }

 private:
  std::optional<std::vector<KeyAtLevel>> keysFor(std::uint16_t macKeyCode, const std::optional<std::u16string>& text);
  std::optional<KeyAtLevel> spareKeyFor(char32_t character);
  void hold(SecondKeyboard& keyboard, KeyCode keycode);
  void tap(SecondKeyboard& keyboard, const KeyAtLevel& key);

  Display* dpy_;
  std::vector<std::u32string> batches_;
  std::size_t nextBatch_ = 0;
  std::unique_ptr<SpareKeyMapping> spare_;
  std::map<char32_t, KeyAtLevel> onSpareKeys_;
  std::vector<KeyCode> held_;  // modifiers, then the key
};

}  // namespace qh::platform::x11
