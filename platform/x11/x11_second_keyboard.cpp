#include "platform/x11/x11_second_keyboard.h"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_libraries.h"

// The keyboard's device was opened through libXi, for libXtst: with it open, both are loaded.
namespace qh::platform::x11 {

bool SecondKeyboard::focus(Window window) {
  if (!xtestKeyboard_) return false;
  if (window == focus_) return true;
  resetErrors();
  xinput()->setFocus(dpy_, masterKeyboard_, window, CurrentTime);
  if (errorsSinceReset(dpy_)) return false;
  focus_ = window;
  return true;
}

void SecondKeyboard::key(KeyCode keycode, bool press) {
  if (!xtestKeyboard_) return;
  xtest()->fakeDeviceKeyEvent(dpy_, xtestKeyboard_, keycode, press, nullptr, 0, CurrentTime);
  if (press) held_.push_back(keycode);
  else held_.erase(std::remove(held_.begin(), held_.end(), keycode), held_.end());
}

void SecondKeyboard::send() { XFlush(dpy_); }

void SecondKeyboard::close() {
  if (!xtestKeyboard_) return;
  // A key or modifier must not stay down in the app that got its press.
  while (!held_.empty()) key(held_.back(), false);
  xinput()->closeDevice(dpy_, xtestKeyboard_);
  XSync(dpy_, False);
  xtestKeyboard_ = nullptr;
}

}  // namespace qh::platform::x11
