#pragma once
// The keymap the tool's keyboard uses, which the tool writes itself: the US layout's keys
// at their usual places, so that shortcuts and the named keys (Return, the arrows) have
// their usual keys, and spare keys that each type one character of the text being typed,
// whatever character that is. The modifiers are XKB's real ones: Shift, Control, Alt
// (Mod1, what Option stands for) and Super (Mod4, what Command stands for).
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/keyboard_layout.h"

namespace qh::platform::wayland {

// The US layout, compiled once; null when xkbcommon finds no keyboard descriptions.
xkb_keymap* usLayout();

// The tool's keymap with `characters` on spare keys, as XKB text; absent when there are
// more characters than spare keys or the layout is missing.
struct ToolKeymap {
  std::string text;
  std::map<char32_t, std::uint32_t> spareKeys;  // each character's Linux key code
};
std::optional<ToolKeymap> toolKeymap(const std::u32string& characters);

// The key that moves the tool's seat's focus (wayland_virtual_keyboard.h), a Linux key
// code, and its keysym: a private-use character that no person's keyboard types.
std::uint32_t focusKey();
inline constexpr const char* FOCUS_KEYSYM = "U10FFFD";

// How many characters one keymap can carry.
std::size_t spareKeyCount();

// The XKB modifier mask for the tool's event flags.
std::uint32_t modifierMask(std::uint64_t flags);

// The US layout seen through the keyboard tool's translation: Shift selects the second
// level; Option selects no characters, as Alt does on Linux layouts.
std::shared_ptr<const UnicodeKeyLayout> usUnicodeLayout();

}  // namespace qh::platform::wayland
