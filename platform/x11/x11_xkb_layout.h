#pragma once
// One group of an XKB keymap seen through the keyboard tool's translation: macOS key codes
// go to physical keys through the key code table, modifier key states to XKB modifiers,
// and dead keys compose through the locale's compose table.
//
// Modifier key states: Shift is XKB's Shift. Option is the modifier that selects the
// third shift level (what AltGr sets): on a Mac, Option is the key that reaches a layout's
// extra characters (€ on the German layout, for one), and the level-3 chooser is that key
// on an X keymap; Alt (Mod1) selects no characters on X layouts, it only reaches commands.
// Keys without a third level, and keymaps without a chooser, translate Option like no
// modifier. Caps Lock is
// Lock, Control is Control; Command changes no character and maps to nothing.
#include <cstdint>
#include <functional>

#include "platform/keyboard_layout.h"
#include "platform/x11/x11_xkb_handles.h"

namespace qh::platform::x11 {

class XkbUnicodeLayout final : public UnicodeKeyLayout {
 public:
  // Loads the compose table only when a dead key needs it: parsing it costs several
  // milliseconds, and building the key table never composes. A loader that gives null
  // leaves dead keys combining with nothing: they type their accent before the next key.
  using ComposeLoader = std::function<XkbComposeTable()>;

  // Takes a reference on `keymap`.
  XkbUnicodeLayout(xkb_keymap* keymap, xkb_layout_index_t group, ComposeLoader loadCompose);

  // A key code above 127, a dead-key state that is not a dead key, or an action other than
  // down, auto-key or display is a parameter error. Key up types nothing. A key that types
  // nothing (a modifier, an arrow) keeps a pending dead key; "display" shows what the key
  // types on its own, a dead key its accent, and leaves the dead-key state alone.
  std::int32_t translate(std::uint16_t keyCode, KeyAction action, std::uint32_t modifierKeyState,
                         std::uint32_t keyboardType, std::uint32_t options, std::uint32_t& deadKeyState,
                         std::size_t maxLength, std::u16string& text) const override;

  // The XKB modifiers a modifier key state stands for.
  xkb_mod_mask_t xkbModifiers(std::uint32_t modifierKeyState) const;

 private:
  xkb_keysym_t keysymAt(std::uint32_t xKeyCode, std::uint32_t modifierKeyState, std::string& utf8) const;
  std::string composed(xkb_keysym_t dead, xkb_keysym_t next, bool& complete) const;
  std::string accentOf(xkb_keysym_t dead) const;

  xkb_compose_table* composeTable() const;

  XkbKeymap keymap_;
  ComposeLoader loadCompose_;
  mutable XkbComposeTable compose_;  // loaded on first use; the tool uses it on one thread
  mutable bool composeLoaded_ = false;
  xkb_layout_index_t group_;
  xkb_mod_mask_t shift_ = 0, levelThree_ = 0, lock_ = 0, control_ = 0;
};

// Whether `keysym` is one of the dead_* keysyms.
bool isDeadKeysym(xkb_keysym_t keysym);

// The modifiers that the level-3 chooser of `group` sets (0 when the keymap has none),
// found by pressing that key in a fresh state.
xkb_mod_mask_t levelThreeModifiers(xkb_keymap* keymap, xkb_layout_index_t group);

}  // namespace qh::platform::x11
