// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "platform/x11/x11_mac_key_codes.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <set>
#include <string>

namespace qh::platform::x11 {
namespace {

constexpr int EVDEV = 8;

struct KeyCase {
  std::uint16_t mac;
  int linuxKey;
  const char* xkbName;  // the key's name in the evdev keymap: a second, independent witness
};

// A key of each kind: letters, digits, punctuation, editing keys, modifiers, arrows,
// function keys, the keypad and the keys of ISO and JIS keyboards.
constexpr KeyCase KEY_CASES[] = {
    {0, KEY_A, "AC01"},        {1, KEY_S, "AC02"},          {6, KEY_Z, "AB01"},
    {12, KEY_Q, "AD01"},       {16, KEY_Y, "AD06"},         {45, KEY_N, "AB06"},
    {18, KEY_1, "AE01"},       {22, KEY_6, "AE06"},         {23, KEY_5, "AE05"},
    {29, KEY_0, "AE10"},       {27, KEY_MINUS, "AE11"},     {24, KEY_EQUAL, "AE12"},
    {33, KEY_LEFTBRACE, "AD11"}, {30, KEY_RIGHTBRACE, "AD12"}, {42, KEY_BACKSLASH, "BKSL"},
    {41, KEY_SEMICOLON, "AC10"}, {39, KEY_APOSTROPHE, "AC11"}, {43, KEY_COMMA, "AB08"},
    {47, KEY_DOT, "AB09"},     {44, KEY_SLASH, "AB10"},     {50, KEY_GRAVE, "TLDE"},
    {10, KEY_102ND, "LSGT"},   {36, KEY_ENTER, "RTRN"},     {48, KEY_TAB, "TAB"},
    {49, KEY_SPACE, "SPCE"},   {51, KEY_BACKSPACE, "BKSP"}, {53, KEY_ESC, "ESC"},
    {117, KEY_DELETE, "DELE"}, {115, KEY_HOME, "HOME"},     {119, KEY_END, "END"},
    {116, KEY_PAGEUP, "PGUP"}, {121, KEY_PAGEDOWN, "PGDN"}, {114, KEY_INSERT, "INS"},
    {123, KEY_LEFT, "LEFT"},   {124, KEY_RIGHT, "RGHT"},    {125, KEY_DOWN, "DOWN"},
    {126, KEY_UP, "UP"},       {56, KEY_LEFTSHIFT, "LFSH"}, {60, KEY_RIGHTSHIFT, "RTSH"},
    {59, KEY_LEFTCTRL, "LCTL"}, {62, KEY_RIGHTCTRL, "RCTL"}, {58, KEY_LEFTALT, "LALT"},
    {61, KEY_RIGHTALT, "RALT"}, {55, KEY_LEFTMETA, "LWIN"}, {54, KEY_RIGHTMETA, "RWIN"},
    {57, KEY_CAPSLOCK, "CAPS"}, {122, KEY_F1, "FK01"},      {120, KEY_F2, "FK02"},
    {99, KEY_F3, "FK03"},      {118, KEY_F4, "FK04"},       {96, KEY_F5, "FK05"},
    {97, KEY_F6, "FK06"},      {98, KEY_F7, "FK07"},        {100, KEY_F8, "FK08"},
    {101, KEY_F9, "FK09"},     {109, KEY_F10, "FK10"},      {103, KEY_F11, "FK11"},
    {111, KEY_F12, "FK12"},    {105, KEY_F13, "FK13"},      {80, KEY_F19, "FK19"},
    {82, KEY_KP0, "KP0"},      {83, KEY_KP1, "KP1"},        {92, KEY_KP9, "KP9"},
    {65, KEY_KPDOT, "KPDL"},   {67, KEY_KPASTERISK, "KPMU"}, {69, KEY_KPPLUS, "KPAD"},
    {78, KEY_KPMINUS, "KPSU"}, {75, KEY_KPSLASH, "KPDV"},   {76, KEY_KPENTER, "KPEN"},
    {81, KEY_KPEQUAL, "KPEQ"}, {71, KEY_NUMLOCK, "NMLK"},   {93, KEY_YEN, "AE13"},
    {94, KEY_RO, "AB11"},      {95, KEY_KPCOMMA, "I129"},
};

TEST(X11MacKeyCodes, NamesTheSamePhysicalKeyAsTheEvdevKeymap) {
  auto* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  ASSERT_NE(context, nullptr);
  const xkb_rule_names us{"evdev", "pc105", "us", "", ""};
  auto* keymap = xkb_keymap_new_from_names(context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS);
  ASSERT_NE(keymap, nullptr);
  for (const auto& key : KEY_CASES) {
    SCOPED_TRACE("macOS key code " + std::to_string(key.mac));
    const auto x = xKeyCodeForMacKeyCode(key.mac);
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(*x, key.linuxKey + EVDEV);
    const char* name = xkb_keymap_key_get_name(keymap, *x);
    EXPECT_STREQ(name ? name : "(none)", key.xkbName);
    EXPECT_EQ(macKeyCodeForXKeyCode(*x), key.mac);
  }
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
}

TEST(X11MacKeyCodes, CodesWithoutAPcKeyNameNone) {
  // 52 and 66/68/70/77 are unused, 63 is Fn (read by the keyboard itself), 127 and up are
  // beyond the virtual key codes; X key codes below 8 name no key.
  for (const int mac : {52, 63, 66, 68, 70, 77, 108, 112, 127, 128, 255, 65535}) {
    EXPECT_FALSE(xKeyCodeForMacKeyCode(static_cast<std::uint16_t>(mac)).has_value()) << mac;
  }
  for (const int x : {0, 7, 255}) {
    EXPECT_FALSE(macKeyCodeForXKeyCode(static_cast<std::uint8_t>(x)).has_value()) << x;
  }
}

TEST(X11MacKeyCodes, EachKeyHasOneCodeEachWay) {
  std::set<std::uint8_t> xCodes;
  for (std::uint16_t mac = 0; mac < 128; ++mac) {
    const auto x = xKeyCodeForMacKeyCode(mac);
    if (!x) continue;
    EXPECT_TRUE(xCodes.insert(*x).second) << "X key code " << int(*x) << " named twice";
    EXPECT_EQ(macKeyCodeForXKeyCode(*x), mac);
  }
  // Every ANSI letter, digit and punctuation key (48 keys), the editing, modifier, arrow,
  // function and keypad keys: well over a hundred positions.
  EXPECT_GE(xCodes.size(), 110u);
}

}  // namespace
}  // namespace qh::platform::x11
