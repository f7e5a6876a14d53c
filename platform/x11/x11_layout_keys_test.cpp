// The keyboard tool's table of keys, built over XKB keymaps as on an X server.
#include <gtest/gtest.h>

#include "keyboard/layout_keys.h"
#include "platform/modifiers.h"
#include "platform/x11/x11_xkb_layout.h"

namespace qh {
namespace {

using platform::x11::XkbUnicodeLayout;

LayoutKeys keysOf(const char* layoutName) {
  const auto context = platform::x11::quietXkbContext();
  const xkb_rule_names names{"evdev", "pc105", layoutName, "", ""};
  platform::x11::XkbKeymap keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) return {};
  // Building the table never composes: no compose table is loaded.
  bool composeLoaded = false;
  const XkbUnicodeLayout layout(keymap.get(), 0, [&] {
    composeLoaded = true;
    return platform::x11::XkbComposeTable();
  });
  const auto keys = buildLayoutKeys(&layout, 40);
  EXPECT_FALSE(composeLoaded);
  return keys;
}

TEST(X11LayoutKeys, UsLayout) {
  const auto keys = keysOf("us");
  EXPECT_EQ(keys.find(u"a"), (KeyEntry{0, 0}));
  EXPECT_EQ(keys.find(u"A"), (KeyEntry{0, SHIFT}));
  EXPECT_EQ(keys.find(u"z"), (KeyEntry{6, 0}));
  EXPECT_EQ(keys.find(u"@"), (KeyEntry{19, SHIFT}));
  // The keypad's plus types "+" without a modifier, so it wins over Shift and =.
  EXPECT_EQ(keys.find(u"+"), (KeyEntry{69, 0}));
  EXPECT_EQ(keys.find(u"\r"), (KeyEntry{36, 0}));
  EXPECT_FALSE(keys.find(u"€").has_value());
  EXPECT_FALSE(keys.find(u"é").has_value());
}

TEST(X11LayoutKeys, GermanLayout) {
  const auto keys = keysOf("de");
  EXPECT_EQ(keys.find(u"z"), (KeyEntry{16, 0}));
  EXPECT_EQ(keys.find(u"y"), (KeyEntry{6, 0}));
  EXPECT_EQ(keys.find(u"Z"), (KeyEntry{16, SHIFT}));
  EXPECT_EQ(keys.find(u"€"), (KeyEntry{14, ALT}));
  EXPECT_EQ(keys.find(u"@"), (KeyEntry{12, ALT}));
  EXPECT_EQ(keys.find(u"ß"), (KeyEntry{27, 0}));
  EXPECT_EQ(keys.find(u"ö"), (KeyEntry{41, 0}));
  // Reached only through a dead key: not in the table, in either spelling.
  EXPECT_FALSE(keys.find(u"é").has_value());
  EXPECT_FALSE(keys.find(u"e\u0301").has_value());
  EXPECT_FALSE(keys.find(u"ê").has_value());
}

}  // namespace
}  // namespace qh
