// GoogleTest comes before the X headers, whose macros (None, Bool) would clash with it.
#include <gtest/gtest.h>

#include "platform/x11/x11_input_tracker.h"

#include <X11/X.h>


#include "platform/modifiers.h"

namespace qh::platform::x11 {
namespace {

TEST(X11InputTracker, ModifierStateBecomesTheToolsFlags) {
  struct Case {
    unsigned held, locked;
    std::uint64_t flags;
  };
  const Case cases[] = {
      {0, 0, 0},
      {ShiftMask, 0, SHIFT},
      {ShiftMask | Mod1Mask, 0, CHORD},
      {ControlMask | Mod4Mask, 0, CTRL | CMD},
      {Mod2Mask | Mod5Mask, Mod2Mask, 0},  // Num Lock and AltGr are not watched modifiers
      {0, LockMask, 0x10000},              // Caps Lock on, outside the watched ones
      {LockMask, 0, 0},                    // the Caps Lock key held without locking
  };
  for (const auto& c : cases) {
    EXPECT_EQ(flagsFromModifiers(c.held, c.locked), c.flags) << c.held << " " << c.locked;
  }
}

TEST(X11InputTracker, ButtonsAreCountedByKindAndHeldUntilReleased) {
  InputTracker tracker;
  for (int button : {1, 1, 3, 2, 8, 4, 5, 6, 7}) tracker.buttonPressed(button);
  std::bitset<256> modifierKeys;
  modifierKeys.set(50).set(64);  // Shift_L and Alt_L on a common keymap
  tracker.setModifierKeys(modifierKeys);
  for (int keycode : {50, 64, 38, 50}) tracker.keyPressed(keycode);
  EXPECT_EQ(tracker.count(CountedEvent::leftMouseDown), 2u);
  EXPECT_EQ(tracker.count(CountedEvent::rightMouseDown), 1u);
  EXPECT_EQ(tracker.count(CountedEvent::otherMouseDown), 2u);
  EXPECT_EQ(tracker.count(CountedEvent::scrollWheel), 4u);
  EXPECT_EQ(tracker.count(CountedEvent::keyDown), 1u);
  EXPECT_EQ(tracker.count(CountedEvent::systemDefined), 0u);
  EXPECT_TRUE(tracker.buttonDown(MouseButton::left));
  EXPECT_TRUE(tracker.buttonDown(MouseButton::center));
  tracker.buttonReleased(1);
  tracker.buttonReleased(1);  // a second release changes nothing
  tracker.buttonReleased(4);
  EXPECT_FALSE(tracker.buttonDown(MouseButton::left));
  EXPECT_TRUE(tracker.buttonDown(MouseButton::right));
}

}  // namespace
}  // namespace qh::platform::x11
