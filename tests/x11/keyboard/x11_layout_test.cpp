// The keyboard tool's layout table and key translation on a real X server: the server's
// keymap and group as setxkbmap and XKB leave them, read through the backend.
#include "tests/x11/keyboard/keyboard_session.h"

#include <X11/XKBlib.h>

#include "keyboard/layout_keys.h"
#include "platform/keyboard_layout.h"
#include "platform/modifiers.h"

namespace qh::test {
namespace {

class X11Layout : public testing::Test {
 protected:
  void SetUp() override { useSessionDisplay(session_); }
  std::string display() const { return session_.displayEnv().substr(8); }
  void selectLayout(const std::string& layouts) {
    ASSERT_EQ(session_.run({"setxkbmap", "-display", display(), "-layout", layouts}), 0);
  }
  XSession session_;
};

TEST_F(X11Layout, UsKeymapOfTheServer) {
  selectLayout("us");
  const auto keys = currentLayoutKeys();
  EXPECT_EQ(keys.find(u"a"), (KeyEntry{0, 0}));
  EXPECT_EQ(keys.find(u"A"), (KeyEntry{0, SHIFT}));
  EXPECT_EQ(keys.find(u"z"), (KeyEntry{6, 0}));
  EXPECT_EQ(keys.find(u"y"), (KeyEntry{16, 0}));
  EXPECT_EQ(keys.find(u"+"), (KeyEntry{69, 0}));
  EXPECT_FALSE(keys.find(u"€").has_value());
  EXPECT_FALSE(keys.find(u"ü").has_value());
}

TEST_F(X11Layout, GermanKeymapSwapsZAndYAndReachesEuroWithOption) {
  selectLayout("de");
  const auto keys = currentLayoutKeys();
  EXPECT_EQ(keys.find(u"z"), (KeyEntry{16, 0}));
  EXPECT_EQ(keys.find(u"y"), (KeyEntry{6, 0}));
  EXPECT_EQ(keys.find(u"€"), (KeyEntry{14, ALT}));
  EXPECT_EQ(keys.find(u"ü"), (KeyEntry{33, 0}));
  EXPECT_FALSE(keys.find(u"é").has_value());  // only through a dead key
}

TEST_F(X11Layout, GermanDeadKeysCompose) {
  selectLayout("de");
  const auto layout = platform::keyboardLayout().currentUnicodeLayout();
  ASSERT_NE(layout, nullptr);
  const auto type = [&](std::uint16_t key, std::uint32_t& deadKeyState) {
    std::u16string text;
    EXPECT_EQ(layout->translate(key, platform::KeyAction::down, 0, 40, 0, deadKeyState, 8, text), 0);
    return text;
  };
  // Acute right of ß (macOS key code 24), circumflex left of 1 (50); then e (14).
  for (const auto& [deadKey, composed] : {std::pair<std::uint16_t, std::u16string>{24, u"é"}, {50, u"ê"}}) {
    std::uint32_t deadKeyState = 0;
    EXPECT_EQ(type(deadKey, deadKeyState), u"");
    EXPECT_NE(deadKeyState, 0u);
    EXPECT_EQ(type(14, deadKeyState), composed);
    EXPECT_EQ(deadKeyState, 0u);
  }
}

// The tool's own keyboard types in the first group whatever the person selects, so the table
// is the first group's.
TEST_F(X11Layout, IsTheFirstGroupsWhicheverThePersonSelected) {
  selectLayout("de,us");
  EXPECT_EQ(currentLayoutKeys().find(u"z"), (KeyEntry{16, 0}));
  ASSERT_TRUE(XkbLockGroup(session_.dpy(), XkbUseCoreKbd, 1));
  XSync(session_.dpy(), False);
  EXPECT_EQ(currentLayoutKeys().find(u"z"), (KeyEntry{16, 0}));
  EXPECT_EQ(currentLayoutKeys().find(u"€"), (KeyEntry{14, ALT}));
}

}  // namespace
}  // namespace qh::test
