// The translation over keymaps compiled from the system's XKB data, without an X server:
// the U.S. layout and the German one with its level-3 characters and dead keys.
#include <gtest/gtest.h>

#include "platform/x11/x11_xkb_layout.h"

#include <memory>
#include <string>

namespace qh::platform::x11 {
namespace {

constexpr std::uint32_t NONE = 0;
constexpr std::uint32_t SHIFT_STATE = KEY_STATE_SHIFT;
constexpr std::uint32_t OPTION_STATE = KEY_STATE_OPTION;
constexpr std::uint32_t CAPS_LOCK_STATE = 4;
constexpr std::uint32_t CONTROL_STATE = 16;
constexpr std::uint32_t COMMAND_STATE = 1;

// macOS key codes of the keys these tests press.
enum MacKey : std::uint16_t {
  A = 0, Z = 6, X = 7, E = 14, Y = 16, Q = 12, ONE = 18, EQUAL = 24, RETURN = 36, TAB = 48, SPACE = 49,
  GRAVE = 50, SHIFT_KEY = 56, KEYPAD_PLUS = 69, LEFT_ARROW = 123,
};

std::unique_ptr<XkbUnicodeLayout> layoutNamed(const char* name) {
  const auto context = quietXkbContext();
  const xkb_rule_names names{"evdev", "pc105", name, "", ""};
  XkbKeymap keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) return nullptr;
  std::shared_ptr<xkb_context> shared(xkb_context_ref(context.get()), xkb_context_unref);
  return std::make_unique<XkbUnicodeLayout>(keymap.get(), 0, [shared] { return composeTableForEnvironment(shared.get()); });
}

struct Typed {
  std::int32_t status;
  std::u16string text;
  std::uint32_t deadKeyState;
};

Typed press(const XkbUnicodeLayout& layout, std::uint16_t key, std::uint32_t state = NONE,
            std::uint32_t deadKeyState = 0, std::uint32_t options = 0, std::size_t room = 8,
            KeyAction action = KeyAction::down) {
  Typed typed{0, u"stale", deadKeyState};
  typed.status = layout.translate(key, action, state, 40, options, typed.deadKeyState, room, typed.text);
  return typed;
}

struct KeyCase {
  const char* layout;
  std::uint16_t key;
  std::uint32_t state;
  std::u16string text;
};

class XkbLayoutKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(XkbLayoutKeys, TypesWhatTheKeyTypes) {
  const auto& key = GetParam();
  const auto layout = layoutNamed(key.layout);
  ASSERT_NE(layout, nullptr);
  const auto typed = press(*layout, key.key, key.state);
  EXPECT_EQ(typed.status, TRANSLATE_OK);
  EXPECT_EQ(typed.text, key.text);
  EXPECT_EQ(typed.deadKeyState, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, XkbLayoutKeys,
    testing::Values(KeyCase{"us", A, NONE, u"a"}, KeyCase{"us", A, SHIFT_STATE, u"A"},
                    KeyCase{"us", Z, NONE, u"z"}, KeyCase{"us", Y, NONE, u"y"}, KeyCase{"us", ONE, SHIFT_STATE, u"!"},
                    KeyCase{"us", SPACE, NONE, u" "}, KeyCase{"us", RETURN, NONE, u"\r"},
                    KeyCase{"us", TAB, NONE, u"\t"}, KeyCase{"us", GRAVE, NONE, u"`"},
                    KeyCase{"us", KEYPAD_PLUS, NONE, u"+"},
                    // The U.S. keymap has no level-3 chooser: Option changes nothing.
                    KeyCase{"us", A, OPTION_STATE, u"a"}, KeyCase{"us", A, CAPS_LOCK_STATE, u"A"},
                    KeyCase{"us", A, CONTROL_STATE, u"\x01"}, KeyCase{"us", A, COMMAND_STATE, u"a"},
                    KeyCase{"us", LEFT_ARROW, NONE, u""},
                    // German: Z and Y change places, AltGr (Option) reaches € and @.
                    KeyCase{"de", Z, NONE, u"y"}, KeyCase{"de", Y, NONE, u"z"}, KeyCase{"de", Y, SHIFT_STATE, u"Z"},
                    KeyCase{"de", E, OPTION_STATE, u"€"}, KeyCase{"de", Q, OPTION_STATE, u"@"},
                    KeyCase{"de", ONE, SHIFT_STATE, u"!"}, KeyCase{"de", E, NONE, u"e"}));

TEST(XkbLayout, GermanDeadKeysComposeWithTheNextKey) {
  const auto layout = layoutNamed("de");
  ASSERT_NE(layout, nullptr);
  // Acute is the key right of ß (macOS's equal-sign position), circumflex left of 1.
  for (const auto& [deadKey, composed] : {std::pair{EQUAL, u"é"}, std::pair{GRAVE, u"ê"}}) {
    const auto dead = press(*layout, deadKey);
    EXPECT_EQ(dead.status, TRANSLATE_OK);
    EXPECT_EQ(dead.text, u"");
    ASSERT_NE(dead.deadKeyState, 0u);
    EXPECT_TRUE(isDeadKeysym(dead.deadKeyState));
    const auto next = press(*layout, E, NONE, dead.deadKeyState);
    EXPECT_EQ(next.status, TRANSLATE_OK);
    EXPECT_EQ(next.text, composed);
    EXPECT_EQ(next.deadKeyState, 0u);
  }
  const auto acute = press(*layout, EQUAL).deadKeyState;
  EXPECT_EQ(press(*layout, E, SHIFT_STATE, acute).text, u"É");
  // A key the accent does not combine with: the accent, then the key's own character.
  EXPECT_EQ(press(*layout, X, NONE, acute).text, u"´x");
  // The dead key twice types the accent itself.
  const auto twice = press(*layout, EQUAL, NONE, acute);
  EXPECT_EQ(twice.text, u"´");
  EXPECT_EQ(twice.deadKeyState, 0u);
}

TEST(XkbLayout, KeysThatTypeNothingKeepTheDeadKeyAndKeyUpTypesNothing) {
  const auto layout = layoutNamed("de");
  ASSERT_NE(layout, nullptr);
  const auto acute = press(*layout, EQUAL).deadKeyState;
  for (const auto& held : {press(*layout, SHIFT_KEY, NONE, acute), press(*layout, LEFT_ARROW, NONE, acute),
                           press(*layout, E, NONE, acute, 0, 8, KeyAction::up)}) {
    EXPECT_EQ(held.status, TRANSLATE_OK);
    EXPECT_EQ(held.text, u"");
    EXPECT_EQ(held.deadKeyState, acute);
  }
}

TEST(XkbLayout, WithoutDeadKeysTheAccentComesAtOnce) {
  const auto layout = layoutNamed("de");
  ASSERT_NE(layout, nullptr);
  const auto acute = press(*layout, EQUAL, NONE, 0, TRANSLATE_NO_DEAD_KEYS);
  EXPECT_EQ(acute.status, TRANSLATE_OK);
  EXPECT_EQ(acute.text, u"´");
  EXPECT_EQ(acute.deadKeyState, 0u);
  EXPECT_EQ(press(*layout, GRAVE, NONE, 0, TRANSLATE_NO_DEAD_KEYS).text, u"^");
  // Display shows the accent and leaves a pending dead key alone.
  const auto pending = press(*layout, GRAVE).deadKeyState;
  const auto shown = press(*layout, EQUAL, NONE, pending, 0, 8, KeyAction::display);
  EXPECT_EQ(shown.text, u"´");
  EXPECT_EQ(shown.deadKeyState, pending);
}

TEST(XkbLayout, TooLittleRoomIsAnErrorThatChangesNothing) {
  const auto layout = layoutNamed("de");
  ASSERT_NE(layout, nullptr);
  const auto none = press(*layout, A, NONE, 0, 0, 0);
  EXPECT_EQ(none.status, TRANSLATE_OUTPUT_TOO_SMALL);
  EXPECT_EQ(none.text, u"");
  // Accent and letter need two units: with one, the dead key stays pending.
  const auto acute = press(*layout, EQUAL).deadKeyState;
  const auto tight = press(*layout, X, NONE, acute, 0, 1);
  EXPECT_EQ(tight.status, TRANSLATE_OUTPUT_TOO_SMALL);
  EXPECT_EQ(tight.text, u"");
  EXPECT_EQ(tight.deadKeyState, acute);
  EXPECT_EQ(press(*layout, X, NONE, acute, 0, 2).text, u"´x");
}

TEST(XkbLayout, BadParametersAreRejected) {
  const auto layout = layoutNamed("us");
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(press(*layout, 128).status, TRANSLATE_PARAMETER_ERROR);
  EXPECT_EQ(press(*layout, A, NONE, 'a').status, TRANSLATE_PARAMETER_ERROR);  // not a dead key
  EXPECT_EQ(press(*layout, A, NONE, 0, 0, 8, static_cast<KeyAction>(7)).status, TRANSLATE_PARAMETER_ERROR);
  // A code that names no key (Fn) types nothing.
  const auto fn = press(*layout, 63);
  EXPECT_EQ(fn.status, TRANSLATE_OK);
  EXPECT_EQ(fn.text, u"");
}

TEST(XkbLayout, OptionIsTheLevelThreeChooser) {
  const auto context = quietXkbContext();
  const xkb_rule_names german{"evdev", "pc105", "de", "", ""};
  XkbKeymap keymap(xkb_keymap_new_from_names(context.get(), &german, XKB_KEYMAP_COMPILE_NO_FLAGS));
  ASSERT_NE(keymap, nullptr);
  const auto mod5 = xkb_mod_mask_t{1} << xkb_keymap_mod_get_index(keymap.get(), "Mod5");
  EXPECT_EQ(levelThreeModifiers(keymap.get(), 0), mod5);
  // Every pc keymap carries the chooser (on a key no keyboard has, for plain "us"); the
  // U.S. keys have no third level, so Option types what no modifier types (see above).
  const xkb_rule_names us{"evdev", "pc105", "us", "", ""};
  XkbKeymap plain(xkb_keymap_new_from_names(context.get(), &us, XKB_KEYMAP_COMPILE_NO_FLAGS));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(levelThreeModifiers(plain.get(), 0), mod5);
  // Moved to the Menu key by an option, it still sets Mod5; Caps Lock as chooser too.
  const xkb_rule_names moved{"evdev", "pc105", "de", "", "lv3:menu_switch"};
  XkbKeymap menu(xkb_keymap_new_from_names(context.get(), &moved, XKB_KEYMAP_COMPILE_NO_FLAGS));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(levelThreeModifiers(menu.get(), 0), mod5);
  XkbUnicodeLayout layout(menu.get(), 0, [] { return XkbComposeTable(); });
  std::uint32_t deadKeyState = 0;
  std::u16string text;
  EXPECT_EQ(layout.translate(E, KeyAction::down, OPTION_STATE, 40, 0, deadKeyState, 8, text), TRANSLATE_OK);
  EXPECT_EQ(text, u"€");
  // Without a compose table a dead key combines with nothing: the accent, then the letter.
  const auto pending = press(layout, EQUAL).deadKeyState;
  EXPECT_EQ(press(layout, E, NONE, pending).text, u"´e");
}

}  // namespace
}  // namespace qh::platform::x11
