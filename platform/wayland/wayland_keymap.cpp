#include "platform/wayland/wayland_keymap.h"

#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

#include "platform/mac_key_codes.h"
#include "platform/modifiers.h"

namespace qh::platform::wayland {
namespace {

constexpr std::uint32_t EVDEV_OFFSET = 8;   // XKB key codes are Linux key codes plus 8
constexpr std::uint32_t MAX_KEYCODE = 255;  // the highest an X client (through Xwayland) can have
constexpr std::uint16_t MAC_KEY_CODES = 128;

// The real modifiers' bits, in XKB's fixed order.
constexpr std::uint32_t SHIFT_MASK = 1u << 0, CONTROL_MASK = 1u << 2, MOD1_MASK = 1u << 3, MOD4_MASK = 1u << 6;

// The modifier keys and the real modifier each sets (Linux key codes).
constexpr std::pair<std::uint16_t, const char*> MODIFIER_KEYS[] = {
    {42, "Shift"}, {54, "Shift"}, {58, "Lock"}, {29, "Control"}, {97, "Control"},
    {56, "Mod1"},  {100, "Mod1"}, {125, "Mod4"}, {126, "Mod4"},
};

std::set<std::uint32_t> layoutKeys() {
  std::set<std::uint32_t> keys;
  for (std::uint16_t mac = 0; mac < MAC_KEY_CODES; ++mac) {
    if (const auto linuxKey = linuxKeyCodeForMacKeyCode(mac)) keys.insert(*linuxKey + EVDEV_OFFSET);
  }
  return keys;
}

std::vector<std::uint32_t> spareKeycodes() {
  const auto used = layoutKeys();
  std::vector<std::uint32_t> spare;
  for (std::uint32_t keycode = EVDEV_OFFSET + 1; keycode < MAX_KEYCODE; ++keycode) {
    if (!used.count(keycode)) spare.push_back(keycode);
  }
  return spare;  // the last key code is the focus key
}

std::string keysymName(xkb_keysym_t keysym) {
  char name[64];
  return xkb_keysym_get_name(keysym, name, sizeof name) > 0 ? name : "NoSymbol";
}

// The key's symbols at its first two levels in the US layout.
std::string usSymbols(xkb_keymap* us, std::uint32_t keycode) {
  std::string levels;
  for (xkb_level_index_t level = 0; level < 2; ++level) {
    const xkb_keysym_t* syms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(us, keycode, 0, level, &syms);
    if (count < 1) break;
    levels += (level ? ", " : "") + keysymName(syms[0]);
  }
  return levels;
}

std::string keymapText(xkb_keymap* us, const std::map<char32_t, std::uint32_t>& spareKeys) {
  std::ostringstream text;
  text << "xkb_keymap {\nxkb_keycodes \"quillaven\" {\n  minimum = 8;\n  maximum = 255;\n";
  for (std::uint32_t keycode = EVDEV_OFFSET; keycode <= MAX_KEYCODE; ++keycode)
    text << "  <K" << keycode << "> = " << keycode << ";\n";
  text << "};\nxkb_types \"quillaven\" { include \"complete\" };\n"
       << "xkb_compat \"quillaven\" { include \"complete\" };\nxkb_symbols \"quillaven\" {\n";
  for (const auto keycode : layoutKeys()) {
    const auto symbols = usSymbols(us, keycode);
    if (!symbols.empty()) text << "  key <K" << keycode << "> { [ " << symbols << " ] };\n";
  }
  for (const auto& [character, linuxKey] : spareKeys) {
    text << "  key <K" << linuxKey + EVDEV_OFFSET << "> { [ " << keysymName(xkb_utf32_to_keysym(character))
         << " ] };\n";
  }
  text << "  key <K" << MAX_KEYCODE << "> { [ " << FOCUS_KEYSYM << " ] };\n";
  for (const auto& [linuxKey, modifier] : MODIFIER_KEYS)
    text << "  modifier_map " << modifier << " { <K" << linuxKey + EVDEV_OFFSET << "> };\n";
  text << "};\n};\n";
  return text.str();
}

xkb_context* context() {
  static xkb_context* const shared = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  return shared;
}

class UsUnicodeLayout final : public UnicodeKeyLayout {
 public:
  std::int32_t translate(std::uint16_t keyCode, KeyAction action, std::uint32_t modifierKeyState, std::uint32_t,
                         std::uint32_t, std::uint32_t& deadKeyState, std::size_t maxLength,
                         std::u16string& text) const override {
    text.clear();
    if (keyCode >= MAC_KEY_CODES || deadKeyState != 0) return TRANSLATE_PARAMETER_ERROR;
    const auto linuxKey = linuxKeyCodeForMacKeyCode(keyCode);
    if (action == KeyAction::up || !linuxKey || (modifierKeyState & KEY_STATE_OPTION)) return TRANSLATE_OK;
    const xkb_level_index_t level = (modifierKeyState & KEY_STATE_SHIFT) ? 1 : 0;
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(usLayout(), *linuxKey + EVDEV_OFFSET, 0, level, &syms) < 1)
      return TRANSLATE_OK;
    const char32_t character = xkb_keysym_to_utf32(syms[0]);
    // Control characters (Return, Tab, Escape) are keys, not text.
    if (character < 0x20 || character == 0x7f) return TRANSLATE_OK;
    std::u16string typed;
    if (character > 0xffff) {
      typed = {char16_t(0xd800 + ((character - 0x10000) >> 10)), char16_t(0xdc00 + ((character - 0x10000) & 0x3ff))};
    } else {
      typed = {char16_t(character)};
    }
    if (typed.size() > maxLength) return TRANSLATE_OUTPUT_TOO_SMALL;
    text = typed;
    return TRANSLATE_OK;
  }
};

}  // namespace

xkb_keymap* usLayout() {
  static xkb_keymap* const layout = [] {
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    return context() ? xkb_keymap_new_from_names(context(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  }();
  return layout;
}

std::uint32_t focusKey() { return MAX_KEYCODE - EVDEV_OFFSET; }

std::size_t spareKeyCount() { return spareKeycodes().size(); }

std::optional<ToolKeymap> toolKeymap(const std::u32string& characters) {
  xkb_keymap* us = usLayout();
  const auto spare = spareKeycodes();
  if (!us) return std::nullopt;
  ToolKeymap keymap;
  for (const char32_t character : characters) {
    if (keymap.spareKeys.count(character)) continue;
    if (keymap.spareKeys.size() == spare.size()) return std::nullopt;
    keymap.spareKeys[character] = spare[keymap.spareKeys.size()] - EVDEV_OFFSET;
  }
  // Compiled here, so that the compositor gets a keymap that includes nothing.
  const auto source = keymapText(us, keymap.spareKeys);
  xkb_keymap* compiled =
      xkb_keymap_new_from_string(context(), source.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!compiled) return std::nullopt;
  char* whole = xkb_keymap_get_as_string(compiled, XKB_KEYMAP_FORMAT_TEXT_V1);
  xkb_keymap_unref(compiled);
  if (!whole) return std::nullopt;
  keymap.text = whole;
  free(whole);
  return keymap;
}

std::uint32_t modifierMask(std::uint64_t flags) {
  std::uint32_t mask = 0;
  if (flags & SHIFT) mask |= SHIFT_MASK;
  if (flags & CTRL) mask |= CONTROL_MASK;
  if (flags & ALT) mask |= MOD1_MASK;
  if (flags & CMD) mask |= MOD4_MASK;
  return mask;
}

std::shared_ptr<const UnicodeKeyLayout> usUnicodeLayout() {
  if (!usLayout()) return nullptr;
  static const auto layout = std::make_shared<const UsUnicodeLayout>();
  return layout;
}

}  // namespace qh::platform::wayland
