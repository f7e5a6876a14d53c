#pragma once
// The keyboard half of the tool's second master (see x11_second_master.h), driven through
// its XTEST slave. A master keyboard has a focus and a modifier state of its own: its keys
// go to the window it is focused on, with only the modifiers pressed on it, whatever the
// person's keyboard holds and wherever the person's focus is.
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>

#include <vector>

namespace qh::platform::x11 {

class SecondKeyboard {
 public:
  SecondKeyboard(Display* dpy, int masterKeyboard, XDevice* xtestKeyboard)
      : dpy_(dpy), masterKeyboard_(masterKeyboard), xtestKeyboard_(xtestKeyboard) {}
  ~SecondKeyboard() { close(); }
  SecondKeyboard(const SecondKeyboard&) = delete;
  SecondKeyboard& operator=(const SecondKeyboard&) = delete;

  // Focuses this keyboard alone on `window`; nothing is sent when it is focused there
  // already. False when the server refused.
  bool focus(Window window);
  // Presses or releases one key; queued until send(), so that the keys of one stroke
  // reach the server in one write.
  void key(KeyCode keycode, bool press);
  // Sends the keys queued so far; does not wait for the server.
  void send();

  // Releases every key still down, last pressed first, then lets go of the device. Safe
  // to repeat.
  void close();

 private:
  Display* dpy_;
  int masterKeyboard_;
  XDevice* xtestKeyboard_;
  Window focus_ = None;
  std::vector<KeyCode> held_;
};

}  // namespace qh::platform::x11
