#include "platform/wayland/wayland_keymap.h"

#include <gtest/gtest.h>

#include "platform/modifiers.h"

namespace qh::platform::wayland {
namespace {

std::u16string typed(std::uint16_t keyCode, std::uint32_t state, std::int32_t* status = nullptr) {
  std::uint32_t deadKeyState = 0;
  std::u16string text;
  const auto result = usUnicodeLayout()->translate(keyCode, KeyAction::down, state, 40, 0, deadKeyState, 8, text);
  if (status) *status = result;
  return text;
}

// The US layout by macOS key code: Shift selects the second level, Option nothing, and the
// keys that type control characters (Return, Tab, Escape) type no text.
TEST(WaylandKeymap, TheUsLayoutByMacKeyCode) {
  ASSERT_NE(usUnicodeLayout(), nullptr);
  const struct {
    std::uint16_t keyCode;
    std::uint32_t state;
    std::u16string text;
  } cases[] = {
      {0, 0, u"a"},   {0, KEY_STATE_SHIFT, u"A"}, {18, KEY_STATE_SHIFT, u"!"}, {50, 0, u"`"},
      {49, 0, u" "},  {0, KEY_STATE_OPTION, u""}, {36, 0, u""},                {48, 0, u""},
      {53, 0, u""},   {123, 0, u""},  // left arrow
  };
  for (const auto& c : cases) EXPECT_EQ(typed(c.keyCode, c.state), c.text) << c.keyCode << " " << c.state;
  std::int32_t status = 0;
  EXPECT_EQ(typed(128, 0, &status), u"");
  EXPECT_EQ(status, TRANSLATE_PARAMETER_ERROR);
}

xkb_keysym_t keysymOf(xkb_keymap* keymap, std::uint32_t linuxKey) {
  const xkb_keysym_t* syms = nullptr;
  return xkb_keymap_key_get_syms_by_level(keymap, linuxKey + 8, 0, 0, &syms) == 1 ? syms[0] : XKB_KEY_NoSymbol;
}

// Each character of the text gets a spare key of its own, once, which types it; the focus
// key and the US layout's keys are there too.
TEST(WaylandKeymap, SpareKeysCarryTheText) {
  const auto keymap = toolKeymap(U"é😀éж");
  ASSERT_TRUE(keymap.has_value());
  ASSERT_EQ(keymap->spareKeys.size(), 3u);
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* compiled =
      xkb_keymap_new_from_string(context, keymap->text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  ASSERT_NE(compiled, nullptr);
  for (const auto& [character, key] : keymap->spareKeys)
    EXPECT_EQ(xkb_keysym_to_utf32(keysymOf(compiled, key)), character) << key;
  EXPECT_EQ(keysymOf(compiled, focusKey()), xkb_keysym_from_name(FOCUS_KEYSYM, XKB_KEYSYM_NO_FLAGS));
  EXPECT_EQ(keysymOf(compiled, 30), XKB_KEY_a);  // KEY_A
  xkb_keymap_unref(compiled);
  xkb_context_unref(context);
  std::u32string tooMany;
  for (char32_t c = 0x4e00; tooMany.size() <= spareKeyCount(); ++c) tooMany += c;
  EXPECT_FALSE(toolKeymap(tooMany).has_value());
  EXPECT_TRUE(toolKeymap(tooMany.substr(1)).has_value());
}

TEST(WaylandKeymap, FlagsToRealModifiers) {
  EXPECT_EQ(modifierMask(0), 0u);
  EXPECT_EQ(modifierMask(SHIFT | CTRL), 1u | 4u);
  EXPECT_EQ(modifierMask(ALT), 8u);   // Mod1
  EXPECT_EQ(modifierMask(CMD), 64u);  // Mod4
}

}  // namespace
}  // namespace qh::platform::wayland
