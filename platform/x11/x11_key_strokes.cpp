#include "platform/x11/x11_key_strokes.h"

#include <X11/keysym.h>

#include "base/utf8.h"
#include "platform/modifiers.h"
#include "platform/x11/x11_mac_key_codes.h"

namespace qh::platform::x11 {
std::vector<KeySym> modifierKeysyms(std::uint64_t flags) {
  std::vector<KeySym> keysyms;
  if (flags & CTRL) keysyms.push_back(XK_Control_L);
  // Option reaches a layout's third level, as the layout table reads it.
  if (flags & ALT) keysyms.push_back(XK_ISO_Level3_Shift);
  if (flags & CMD) keysyms.push_back(XK_Super_L);
  if (flags & SHIFT) keysyms.push_back(XK_Shift_L);
  return keysyms;
}

void KeyStrokes::prepareText(const std::u32string& text) {
  if (!spare_) spare_ = std::make_unique<SpareKeyMapping>(dpy_);
  batches_ = batchesInTypingOrder(text, spare_->capacity());
  nextBatch_ = 0;
  onSpareKeys_.clear();
}

// Characters come in typing order, so one that is not on the spare keys now opens the next
// batch. One the prepared text did not hold gets a change of its own.
std::optional<KeyAtLevel> KeyStrokes::spareKeyFor(char32_t character) {
  if (const auto it = onSpareKeys_.find(character); it != onSpareKeys_.end()) return it->second;
  if (!spare_) spare_ = std::make_unique<SpareKeyMapping>(dpy_);
  const bool prepared = nextBatch_ < batches_.size() && batches_[nextBatch_].find(character) != std::u32string::npos;
  onSpareKeys_ = spare_->map(prepared ? batches_[nextBatch_++] : std::u32string(1, character));
  if (const auto it = onSpareKeys_.find(character); it != onSpareKeys_.end()) return it->second;
  return std::nullopt;
}

// A stroke's text always goes by spare keys: the keyboard tool gives a character text only
// where no key of the layout types it in the four translation states, so the key code it
// names is a carrier that would type something else.
std::optional<std::vector<KeyAtLevel>> KeyStrokes::keysFor(std::uint16_t macKeyCode,
                                                           const std::optional<std::u16string>& text) {
  std::vector<KeyAtLevel> keys;
  if (!text) {
    const auto keycode = xKeyCodeForMacKeyCode(macKeyCode);
    if (!keycode) return std::nullopt;
    keys.push_back({*keycode, false});
    return keys;
  }
  for (const auto character : codePoints(*text)) {
    const auto key = spareKeyFor(character);
    if (!key) return std::nullopt;
    keys.push_back(*key);
  }
  if (keys.empty()) return std::nullopt;
  return keys;
}

void KeyStrokes::hold(SecondKeyboard& keyboard, KeyCode keycode) {
  keyboard.key(keycode, true);
  held_.push_back(keycode);
}

// A second-level character between two others: Shift goes down and up around its key
// alone. (A stroke that carries text has no modifiers of its own to clash with.)
void KeyStrokes::tap(SecondKeyboard& keyboard, const KeyAtLevel& key) {
  const KeyCode shift = key.shifted ? XKeysymToKeycode(dpy_, XK_Shift_L) : 0;
  if (shift) keyboard.key(shift, true);
  keyboard.key(key.keycode, true);
  keyboard.key(key.keycode, false);
  if (shift) keyboard.key(shift, false);
}

bool KeyStrokes::press(SecondKeyboard& keyboard, std::uint16_t macKeyCode, const std::optional<std::u16string>& text,
                       std::uint64_t flags) {
  const auto keys = keysFor(macKeyCode, text);
  if (!keys) return false;
  for (const auto keysym : modifierKeysyms(flags)) {
    // A keymap without the key (no level-3 chooser, say) has no such modifier to add.
    if (const KeyCode keycode = XKeysymToKeycode(dpy_, keysym)) hold(keyboard, keycode);
  }
  for (std::size_t i = 0; i + 1 < keys->size(); ++i) tap(keyboard, (*keys)[i]);
  const auto& last = keys->back();
  if (last.shifted) {
    if (const KeyCode shift = XKeysymToKeycode(dpy_, XK_Shift_L)) hold(keyboard, shift);
  }
  hold(keyboard, last.keycode);
  return true;
}

void KeyStrokes::release(SecondKeyboard& keyboard) {
  while (!held_.empty()) {
    keyboard.key(held_.back(), false);
    held_.pop_back();
  }
  keyboard.send();
}

}  // namespace qh::platform::x11
