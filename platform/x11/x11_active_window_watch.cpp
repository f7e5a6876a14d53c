#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/x11_active_window_watch.h"

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_managed_windows.h"

namespace qh::platform::x11 {

std::unique_ptr<ActiveWindowWatch> ActiveWindowWatch::open() {
  Display* dpy = openPrivateDisplay();
  if (!dpy) return nullptr;
  return std::unique_ptr<ActiveWindowWatch>(new ActiveWindowWatch(dpy));
}

// Notices are asked for before the first read goes out on the same connection, so no
// change can fall between the two.
ActiveWindowWatch::ActiveWindowWatch(Display* dpy)
    : dpy_(dpy), property_(XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False)) {
  XSelectInput(dpy_, DefaultRootWindow(dpy_), PropertyChangeMask);
}

ActiveWindowWatch::~ActiveWindowWatch() { XCloseDisplay(dpy_); }

// Takes in what the server has sent by now, without waiting for more: one read of the
// connection, then only the queue (the connection is the watch's own, so every event in
// it is a property notice of the root window).
bool ActiveWindowWatch::changeNoticed() {
  bool changed = false;
  for (int queued = XEventsQueued(dpy_, QueuedAfterReading); queued > 0; --queued) {
    XEvent event;
    XNextEvent(dpy_, &event);
    changed = changed || (event.type == PropertyNotify && event.xproperty.atom == property_);
  }
  return changed;
}

std::optional<Window> ActiveWindowWatch::current() {
  // A notice that comes while the property is read asks for one more read next time.
  if (changeNoticed() || stale_) {
    stale_ = false;
    active_ = activeWindow(xcbOf(dpy_));
  }
  return active_;
}

}  // namespace qh::platform::x11
