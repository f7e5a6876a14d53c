#include "platform/x11/x11_window_pixels.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/x11/x11_properties.h"
#include "platform/x11/x11_window_cover.h"

namespace qh::platform::x11 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long an app may take to start its repaint, and how long its drawing may pause before
// the repaint counts as done. An app that never repaints is read when the first runs out.
constexpr milliseconds FIRST_PAINT_LIMIT{300};
constexpr milliseconds PAINT_QUIET{4};
constexpr milliseconds PAINT_LIMIT{80};

bool compositingManagerRuns(Display* dpy) {
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy));
  return XGetSelectionOwner(dpy, atom(dpy, selection.c_str())) != None;
}

// Whether a damage notification about the app's drawing arrives before `deadline`: one the
// server sent while handling request `firstSerial` or a later one. Other events are dropped.
bool damageArrives(Display* dpy, int damageEvent, unsigned long firstSerial, Clock::time_point deadline) {
  for (;;) {
    while (XPending(dpy)) {
      XEvent event;
      XNextEvent(dpy, &event);
      if (event.type == damageEvent + XDamageNotify && event.xany.serial >= firstSerial) return true;
    }
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd connection{ConnectionNumber(dpy), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left));
  }
}

// Redirects the window, makes the app repaint all of it, and waits for that repaint. The
// damage record is created after the exposure request, so the server's own clearing of the
// background never counts as the app's drawing; and a new record reports the whole window
// at once, so it is emptied straight away and only reports after that count. (Counting the
// creation's report ended the wait before the app had drawn anything, and a toolkit that
// repaints a few milliseconds later was read half drawn.)
void redirectAndAwaitRepaint(Display* dpy, Window window) {
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) return;
  XCompositeRedirectWindow(dpy, window, CompositeRedirectAutomatic);
  XClearArea(dpy, window, 0, 0, 0, 0, True);
  const Damage damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
  const unsigned long appDrawingFrom = NextRequest(dpy);
  XDamageSubtract(dpy, damage, None, None);
  XFlush(dpy);
  const auto start = Clock::now();
  if (damageArrives(dpy, damageEvent, appDrawingFrom, start + FIRST_PAINT_LIMIT)) {
    do {
      XDamageSubtract(dpy, damage, None, None);
      XFlush(dpy);
    } while (Clock::now() - start < PAINT_LIMIT &&
             damageArrives(dpy, damageEvent, appDrawingFrom, Clock::now() + PAINT_QUIET));
  }
  XDamageDestroy(dpy, damage);
}

Image convert(const XImage& image) {
  return rgbaFromPixels(reinterpret_cast<const unsigned char*>(image.data), image.width, image.height,
                        image.bytes_per_line, image.red_mask, image.green_mask, image.blue_mask);
}

bool usableFormat(const XImage* image) { return image && image->bits_per_pixel == 32; }

std::optional<Image> readThroughSharedMemory(Display* dpy, Window window, const XWindowAttributes& attributes) {
  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(dpy, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                                  &segment, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height));
  if (!usableFormat(image)) {
    if (image) XDestroyImage(image);
    return std::nullopt;
  }
  std::optional<Image> result;
  segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
  if (segment.shmid >= 0) {
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    shmctl(segment.shmid, IPC_RMID, nullptr);  // freed once both sides detach
    if (segment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(dpy, &segment)) {
      if (XShmGetImage(dpy, window, image, 0, 0, AllPlanes)) result = convert(*image);
      XShmDetach(dpy, &segment);
      XSync(dpy, False);
    }
    if (segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
  }
  image->data = nullptr;
  XDestroyImage(image);
  return result;
}

std::optional<Image> readThroughRequest(Display* dpy, Window window, const XWindowAttributes& attributes) {
  XImage* image = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  std::optional<Image> result;
  if (usableFormat(image)) result = convert(*image);
  if (image) XDestroyImage(image);
  return result;
}

}  // namespace

Image rgbaFromPixels(const unsigned char* data, int width, int height, int bytesPerLine, unsigned long redMask,
                     unsigned long greenMask, unsigned long blueMask) {
  Image out = Image::blank(width, height);
  const int redShift = std::countr_zero(redMask), greenShift = std::countr_zero(greenMask),
            blueShift = std::countr_zero(blueMask);
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(bytesPerLine);
    std::uint8_t* row = out.row(y);
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, in + static_cast<std::size_t>(x) * 4, 4);
      row[x * 4 + 0] = static_cast<std::uint8_t>((pixel & redMask) >> redShift);
      row[x * 4 + 1] = static_cast<std::uint8_t>((pixel & greenMask) >> greenShift);
      row[x * 4 + 2] = static_cast<std::uint8_t>((pixel & blueMask) >> blueShift);
      row[x * 4 + 3] = 255;
    }
  }
  return out;
}

std::optional<Image> windowPixels(Display* dpy, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
  if (attributes.width <= 0 || attributes.height <= 0) return std::nullopt;
  // A compositing manager keeps every window's pixels off screen already; a window nothing
  // covers shows its own on screen. Only the rest wait for a repaint.
  if (!compositingManagerRuns(dpy) && !uncoveredOnScreen(dpy, window)) redirectAndAwaitRepaint(dpy, window);
  // Redirection may have raced with the window's unmapping: a window gone meanwhile gives
  // the server's error, and no picture.
  if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable) return std::nullopt;
  if (XShmQueryExtension(dpy)) {
    if (auto image = readThroughSharedMemory(dpy, window, attributes)) return image;
  }
  return readThroughRequest(dpy, window, attributes);
}

}  // namespace qh::platform::x11
