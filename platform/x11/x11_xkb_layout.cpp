#include "platform/x11/x11_xkb_layout.h"

#include <cstring>
#include <utility>

#include "base/utf8.h"
#include "platform/x11/x11_input_libraries.h"
#include "platform/x11/x11_mac_key_codes.h"

namespace qh::platform::x11 {
namespace {

// libxkbcommon's table. Everything here works on a keymap or a keysym the library made,
// so it is loaded.
const XkbCommonFunctions& xkb() { return *xkbCommon(); }

constexpr std::uint16_t KEY_CODES = 128;
constexpr std::uint32_t KEY_STATE_CAPS_LOCK = 4;
constexpr std::uint32_t KEY_STATE_CONTROL = 16;

std::u16string utf16(const std::string& utf8) { return utf16FromUtf8(utf8); }

xkb_mod_mask_t maskOf(xkb_keymap* keymap, const char* name) {
  const auto index = xkb().keymapModGetIndex(keymap, name);
  return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << index;
}

std::string utf8OfKeysym(xkb_keysym_t keysym) {
  char buffer[16];
  const int length = xkb().keysymToUtf8(keysym, buffer, sizeof buffer);
  return length > 1 ? std::string(buffer) : std::string();
}

// The spacing accent of the common dead keys, for when no compose table says otherwise.
std::string fallbackAccent(xkb_keysym_t dead) {
  static constexpr std::pair<xkb_keysym_t, const char*> ACCENTS[] = {
      {XKB_KEY_dead_grave, "`"},       {XKB_KEY_dead_acute, "´"},     {XKB_KEY_dead_circumflex, "^"},
      {XKB_KEY_dead_tilde, "~"},       {XKB_KEY_dead_macron, "¯"},    {XKB_KEY_dead_breve, "˘"},
      {XKB_KEY_dead_abovedot, "˙"},    {XKB_KEY_dead_diaeresis, "¨"}, {XKB_KEY_dead_abovering, "˚"},
      {XKB_KEY_dead_doubleacute, "˝"}, {XKB_KEY_dead_caron, "ˇ"},     {XKB_KEY_dead_cedilla, "¸"},
      {XKB_KEY_dead_ogonek, "˛"},
  };
  for (const auto& [keysym, accent] : ACCENTS) {
    if (keysym == dead) return accent;
  }
  return {};
}

}  // namespace

bool isDeadKeysym(xkb_keysym_t keysym) {
  char name[64];
  return xkb().keysymGetName(keysym, name, sizeof name) > 0 && std::strncmp(name, "dead_", 5) == 0;
}

xkb_mod_mask_t levelThreeModifiers(xkb_keymap* keymap, xkb_layout_index_t group) {
  for (auto key = xkb().keymapMinKeycode(keymap); key <= xkb().keymapMaxKeycode(keymap); ++key) {
    const xkb_keysym_t* keysyms = nullptr;
    const int count = xkb().keymapKeyGetSymsByLevel(keymap, key, group, 0, &keysyms);
    if (count != 1 || keysyms[0] != XKB_KEY_ISO_Level3_Shift) continue;
    XkbState state(xkb().stateNew(keymap));
    if (!state) return 0;
    xkb().stateUpdateMask(state.get(), 0, 0, 0, 0, 0, group);
    xkb().stateUpdateKey(state.get(), key, XKB_KEY_DOWN);
    if (const auto mods = xkb().stateSerializeMods(state.get(), XKB_STATE_MODS_DEPRESSED)) return mods;
  }
  return 0;
}

XkbUnicodeLayout::XkbUnicodeLayout(xkb_keymap* keymap, xkb_layout_index_t group, ComposeLoader loadCompose)
    : keymap_(xkb().keymapRef(keymap)),
      loadCompose_(std::move(loadCompose)),
      group_(group),
      shift_(maskOf(keymap, XKB_MOD_NAME_SHIFT)),
      levelThree_(levelThreeModifiers(keymap, group)),
      lock_(maskOf(keymap, XKB_MOD_NAME_CAPS)),
      control_(maskOf(keymap, XKB_MOD_NAME_CTRL)) {}

xkb_mod_mask_t XkbUnicodeLayout::xkbModifiers(std::uint32_t modifierKeyState) const {
  xkb_mod_mask_t mods = 0;
  if (modifierKeyState & KEY_STATE_SHIFT) mods |= shift_;
  if (modifierKeyState & KEY_STATE_OPTION) mods |= levelThree_;
  if (modifierKeyState & KEY_STATE_CAPS_LOCK) mods |= lock_;
  if (modifierKeyState & KEY_STATE_CONTROL) mods |= control_;
  return mods;
}

// The keysym the key gives under these modifiers, and the text it types (empty for a key
// that types nothing). The modifiers the person holds play no part: the state is fresh.
xkb_keysym_t XkbUnicodeLayout::keysymAt(std::uint32_t xKeyCode, std::uint32_t modifierKeyState,
                                        std::string& utf8) const {
  utf8.clear();
  XkbState state(xkb().stateNew(keymap_.get()));
  if (!state) return XKB_KEY_NoSymbol;
  xkb().stateUpdateMask(state.get(), xkbModifiers(modifierKeyState), 0, 0, 0, 0, group_);
  const auto keysym = xkb().stateKeyGetOneSym(state.get(), xKeyCode);
  char buffer[64];
  if (xkb().stateKeyGetUtf8(state.get(), xKeyCode, buffer, sizeof buffer) > 0) utf8 = buffer;
  return keysym;
}

xkb_compose_table* XkbUnicodeLayout::composeTable() const {
  if (!composeLoaded_) {
    composeLoaded_ = true;
    if (loadCompose_) compose_ = loadCompose_();
  }
  return compose_.get();
}

// What a dead key followed by `next` types; `complete` says whether the compose table
// knew the pair. A pair it does not know types the accent followed by what `next` types.
std::string XkbUnicodeLayout::composed(xkb_keysym_t dead, xkb_keysym_t next, bool& complete) const {
  complete = false;
  auto* table = composeTable();
  if (!table) return {};
  XkbComposeState state(xkb().composeStateNew(table, XKB_COMPOSE_STATE_NO_FLAGS));
  if (!state) return {};
  xkb().composeStateFeed(state.get(), dead);
  xkb().composeStateFeed(state.get(), next);
  if (xkb().composeStateGetStatus(state.get()) != XKB_COMPOSE_COMPOSED) return {};
  char buffer[64];
  if (xkb().composeStateGetUtf8(state.get(), buffer, sizeof buffer) <= 0) {
    // A sequence that yields a keysym without text: take the keysym's character.
    const auto keysym = xkb().composeStateGetOneSym(state.get());
    complete = keysym != XKB_KEY_NoSymbol;
    return utf8OfKeysym(keysym);
  }
  complete = true;
  return buffer;
}

// The accent a dead key types on its own: what it gives pressed twice (the compose
// tables' spacing accent: ´ for acute), else followed by space, else the fixed table.
std::string XkbUnicodeLayout::accentOf(xkb_keysym_t dead) const {
  bool complete = false;
  if (auto accent = composed(dead, dead, complete); complete && !accent.empty()) return accent;
  if (auto accent = composed(dead, XKB_KEY_space, complete); complete && !accent.empty()) return accent;
  return fallbackAccent(dead);
}

std::int32_t XkbUnicodeLayout::translate(std::uint16_t keyCode, KeyAction action, std::uint32_t modifierKeyState,
                                         std::uint32_t /*keyboardType*/, std::uint32_t options,
                                         std::uint32_t& deadKeyState, std::size_t maxLength,
                                         std::u16string& text) const {
  text.clear();
  if (keyCode >= KEY_CODES || (deadKeyState != 0 && !isDeadKeysym(deadKeyState)))
    return TRANSLATE_PARAMETER_ERROR;
  if (action == KeyAction::up) return TRANSLATE_OK;  // releasing a key types nothing
  if (action != KeyAction::down && action != KeyAction::autoKey && action != KeyAction::display)
    return TRANSLATE_PARAMETER_ERROR;
  const auto xKeyCode = xKeyCodeForMacKeyCode(keyCode);
  if (!xKeyCode) return TRANSLATE_OK;  // no such key on this keyboard: it types nothing

  std::string own;
  const auto keysym = keysymAt(*xKeyCode, modifierKeyState, own);
  const bool dead = isDeadKeysym(keysym);
  std::string typed;
  std::uint32_t pending = deadKeyState;
  if (action == KeyAction::display) {
    typed = dead ? accentOf(keysym) : own;
  } else if (dead && pending != 0) {
    // Two dead keys: what the pair composes to, else both accents.
    bool complete = false;
    typed = composed(pending, keysym, complete);
    if (!complete) typed = accentOf(pending) + accentOf(keysym);
    pending = 0;
  } else if (dead && (options & TRANSLATE_NO_DEAD_KEYS)) {
    typed = accentOf(keysym);
  } else if (dead) {
    pending = keysym;
  } else if (own.empty()) {
    // A key that types nothing (Shift, an arrow) leaves a pending dead key pending.
  } else if (pending != 0) {
    bool complete = false;
    typed = composed(pending, keysym, complete);
    if (!complete) typed = accentOf(pending) + own;
    pending = 0;
  } else {
    typed = std::move(own);
  }

  auto units = utf16(typed);
  if (units.size() > maxLength) return TRANSLATE_OUTPUT_TOO_SMALL;
  deadKeyState = pending;
  text = std::move(units);
  return TRANSLATE_OK;
}

}  // namespace qh::platform::x11
