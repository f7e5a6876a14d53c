#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/x11_front_app.h"

#include <mutex>

#include "platform/x11/x11_active_window_watch.h"
#include "platform/x11/x11_identity.h"
#include "platform/x11/x11_managed_windows.h"

namespace qh::platform::x11 {
namespace {

std::mutex frontMutex;
std::optional<FrontApp> lastRead;  // the last front app found, absent after a read found none

// Opened on first use and never destroyed: a process-end hook may still ask. Where it
// could not be opened, the active window is asked for directly. Within a listing scope
// (one capture request) the scope's reading names it, with no connection opened for a
// watch that a process asking once would not use again. Called with frontMutex held.
std::optional<Window> activeWindowNow(Display* dpy) {
  if (ListingScope::listing(xcbOf(dpy))) return activeWindow(xcbOf(dpy));
  static auto* const watch = ActiveWindowWatch::open().release();
  return watch ? watch->current() : activeWindow(xcbOf(dpy));
}

// The window's owner, from the scope's listing where it holds the window.
WindowOwner ownerOf(Display* dpy, Window window) {
  if (const auto* listing = ListingScope::listing(xcbOf(dpy))) {
    for (const auto& managed : listing->windows) {
      if (managed.id == window) return managed.owner;
    }
  }
  return windowOwner(xcbOf(dpy), window);
}

}  // namespace

std::optional<FrontApp> readFrontApp(Display* dpy, const std::function<std::optional<RunningApp>(std::int32_t)>& appOfPid) {
  std::lock_guard lock(frontMutex);
  const auto active = activeWindowNow(dpy);
  if (active && lastRead && lastRead->window == *active) return lastRead;
  lastRead.reset();
  if (!active) return std::nullopt;
  const auto owner = ownerOf(dpy, *active);
  if (const auto app = owner.pid ? appOfPid(*owner.pid) : std::nullopt) lastRead = FrontApp{*active, *app};
  return lastRead;
}

std::optional<FrontApp> lastFrontApp() {
  std::lock_guard lock(frontMutex);
  return lastRead;
}

}  // namespace qh::platform::x11
