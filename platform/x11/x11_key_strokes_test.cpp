// GoogleTest before the X headers, whose macros clash with it.
#include <gtest/gtest.h>

#include "platform/x11/x11_key_strokes.h"

#include <X11/keysym.h>

#include "platform/modifiers.h"

namespace qh::platform::x11 {
namespace {

TEST(X11KeyStrokes, EachFlagPressesItsOwnModifierKey) {
  EXPECT_TRUE(modifierKeysyms(0).empty());
  EXPECT_EQ(modifierKeysyms(SHIFT), std::vector<KeySym>{XK_Shift_L});
  // Option is the layout's third level, Command the Super key.
  EXPECT_EQ(modifierKeysyms(ALT), std::vector<KeySym>{XK_ISO_Level3_Shift});
  EXPECT_EQ(modifierKeysyms(CMD), std::vector<KeySym>{XK_Super_L});
  EXPECT_EQ(modifierKeysyms(SHIFT | CTRL | ALT | CMD),
            (std::vector<KeySym>{XK_Control_L, XK_ISO_Level3_Shift, XK_Super_L, XK_Shift_L}));
  // Flags that name no modifier key (Caps Lock, Fn) press nothing.
  EXPECT_TRUE(modifierKeysyms(0x10000 | FN).empty());
}

}  // namespace
}  // namespace qh::platform::x11
