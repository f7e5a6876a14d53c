#pragma once
// A second master pointer of this process's own (multi-pointer X), driven through its XTEST
// slave device. Its presses, drags and scrolls reach windows like a person's pointer would,
// but the person's own pointer neither moves nor changes its button state, and the events
// come from a device the input watcher can tell apart from the person's. Its keyboard half
// types the same way (x11_second_keyboard.h).
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>

#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "platform/x11/x11_second_keyboard.h"

namespace qh::platform::x11 {

// XInput 2.2 or later (multi-pointer, raw events) and XTEST are there.
bool pointerExtensionsPresent(Display* dpy);

// Removes the masters of this tool whose process no longer runs: a run that was killed
// could not remove its own. Masters of runs still going are left to them.
void removeAbandonedMasters(Display* dpy);

class SecondMaster {
 public:
  // Adds the master, after clearing away abandoned ones; null when the server refuses.
  static std::unique_ptr<SecondMaster> add(Display* dpy);
  ~SecondMaster() { remove(); }
  SecondMaster(const SecondMaster&) = delete;
  SecondMaster& operator=(const SecondMaster&) = delete;

  // Both wait until the server has acted on the event; false when it reported an error.
  // A move to where the pointer already is sends nothing: the server would report a
  // motion event for it all the same.
  bool moveTo(int x, int y);
  // X button numbers: 1 left, 3 right, 4 and 5 the vertical wheel, 6 and 7 the horizontal.
  bool button(unsigned xButton, bool press);

  // The master's keyboard; null where its XTEST slave could not be opened.
  SecondKeyboard* keyboard() { return keyboard_.get(); }

  // Releases what is still held, keys and buttons, then takes the master off the server.
  // Safe to repeat.
  void remove();

 private:
  SecondMaster(Display* dpy, int masterPointer, XDevice* xtestPointer, std::unique_ptr<SecondKeyboard> keyboard)
      : dpy_(dpy), masterPointer_(masterPointer), xtestPointer_(xtestPointer), keyboard_(std::move(keyboard)) {}

  Display* dpy_;
  int masterPointer_;
  XDevice* xtestPointer_;
  std::set<unsigned> held_;
  std::optional<std::pair<int, int>> at_;
  std::unique_ptr<SecondKeyboard> keyboard_;
};

}  // namespace qh::platform::x11
