#pragma once
// The window the window manager names active (`_NET_ACTIVE_WINDOW`), followed through the
// notices the server sends when the property changes rather than asked for each time.
// The tools check the app in front before every key stroke and pointer event; asking
// costs a round trip to the server (a wake-up of the server and of the tool, about a
// tenth of a millisecond), and a text of thousands of strokes would wait for each. Taking
// in the notices that have arrived costs one read that never waits, and the property is
// read again only after a notice said it changed. The change reaches the tool as soon as
// the answer to a question asked at that moment would: the server sends both the same way.
// Meant for the tools, which live for one request and ask often: notices of the root
// window's properties wait in the connection until the next question takes them in.
#include <X11/Xlib.h>

#include <memory>
#include <optional>

namespace qh::platform::x11 {

class ActiveWindowWatch {
 public:
  // Opens a connection of the watch's own, whose notices no other event loop can take;
  // null when no X server answers.
  static std::unique_ptr<ActiveWindowWatch> open();
  ~ActiveWindowWatch();
  ActiveWindowWatch(const ActiveWindowWatch&) = delete;
  ActiveWindowWatch& operator=(const ActiveWindowWatch&) = delete;

  // The active window as of the notices that have arrived by now; none when the window
  // manager names none.
  std::optional<Window> current();

 private:
  explicit ActiveWindowWatch(Display* dpy);
  bool changeNoticed();

  Display* dpy_;
  Atom property_;
  bool stale_ = true;  // read the property at the next call
  std::optional<Window> active_;
};

}  // namespace qh::platform::x11
