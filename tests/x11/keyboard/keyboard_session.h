#pragma once
// A private X session whose display the process itself uses: the keyboard layout and the
// spare keys of the backend connect to the server that DISPLAY names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/x11/x_session.h"

namespace qh::test {

inline void useSessionDisplay(const XSession& session) {
  const auto env = session.displayEnv();  // "DISPLAY=:N"
  setenv("DISPLAY", env.substr(env.find('=') + 1).c_str(), 1);
}

// Every keycode's keysyms, to compare the keymap before and after.
inline std::vector<KeySym> keymapOf(Display* dpy) {
  int minKeycode = 0, maxKeycode = 0, perKeycode = 0;
  XDisplayKeycodes(dpy, &minKeycode, &maxKeycode);
  const int count = maxKeycode - minKeycode + 1;
  KeySym* keysyms = XGetKeyboardMapping(dpy, static_cast<KeyCode>(minKeycode), count, &perKeycode);
  std::vector<KeySym> all(keysyms, keysyms + count * perKeycode);
  XFree(keysyms);
  return all;
}

}  // namespace qh::test
