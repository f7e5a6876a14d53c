#include "platform/x11/x11_window_pixels.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <chrono>

#include "platform/x11/x11_pixel_rows.h"
#include "platform/x11/x11_shared_strip.h"
#include "platform/x11/x11_window_placement.h"

namespace qh::platform::x11 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long an app may take to start its repaint, and how long its drawing may pause before
// the repaint counts as done. An app that never repaints is read when the first runs out.
constexpr milliseconds FIRST_PAINT_LIMIT{300};
constexpr milliseconds PAINT_QUIET{4};
constexpr milliseconds PAINT_LIMIT{80};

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
// repaints a few milliseconds later was read half drawn.) False when it could not redirect.
bool redirectAndAwaitRepaint(Display* dpy, Window window) {
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) return false;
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
  return true;
}

// About this many bytes of pixels are read at a time through shared memory.
constexpr int STRIP_BYTES = 512 * 1024;

// Rows per strip: about STRIP_BYTES, and at least as many as any one target row needs.
int stripRows(const WindowShape& shape, PictureSize size) {
  const int oneTargetRow = (shape.height + size.height - 1) / size.height + 1;
  return std::clamp(std::max(STRIP_BYTES / (shape.width * 4), oneTargetRow), 1, shape.height);
}

// The end of the longest run of target rows from `first` on whose source rows fit in a
// strip of `rows` rows; at least one target row.
int targetRowsEnd(const PictureFromRows& picture, int first, int height, int rows) {
  int end = first + 1;
  while (end < height) {
    const auto [sourceFirst, sourceEnd] = picture.sourceRows(first, end + 1);
    if (sourceEnd - sourceFirst > rows) break;
    ++end;
  }
  return end;
}

// The picture built strip by strip: each strip holds the source rows of a run of target
// rows, which are converted (and reduced) from it before the next strip is read.
std::optional<Image> readThroughSharedMemory(Display* dpy, Window window, const WindowShape& shape,
                                             PictureSize size) {
  SharedStrip strip(dpy, shape.visual, shape.depth, shape.width, stripRows(shape, size));
  if (!strip.usable()) return std::nullopt;
  PictureFromRows picture(shape.width, shape.height, size.width, size.height);
  for (int first = 0; first < size.height;) {
    const int end = targetRowsEnd(picture, first, size.height, strip.rows());
    const auto [sourceFirst, sourceEnd] = picture.sourceRows(first, end);
    const auto rows = strip.read(window, sourceFirst, sourceEnd - sourceFirst);
    if (!rows) return std::nullopt;
    picture.fill(*rows, sourceFirst, first, end);
    first = end;
  }
  return picture.take();
}

std::optional<Image> readThroughRequest(Display* dpy, Window window, const WindowShape& shape,
                                        PictureSize size) {
  XImage* image = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(shape.width),
                            static_cast<unsigned>(shape.height), AllPlanes, ZPixmap);
  std::optional<Image> result;
  if (image && image->bits_per_pixel == 32) {
    const PixelRows rows{reinterpret_cast<const unsigned char*>(image->data), image->width, image->height,
                         image->bytes_per_line, image->red_mask, image->green_mask, image->blue_mask};
    result = scaledFromPixels(rows, size.width, size.height);
  }
  if (image) XDestroyImage(image);
  return result;
}

bool readable(const WindowShape& shape) {
  return shape.viewable && shape.visual && shape.width > 0 && shape.height > 0;
}

std::optional<Image> readPixels(Display* dpy, Window window, const WindowShape& shape, PictureSize size) {
  if (XShmQueryExtension(dpy)) {
    if (auto image = readThroughSharedMemory(dpy, window, shape, size)) return image;
  }
  return readThroughRequest(dpy, window, shape, size);
}

}  // namespace

std::optional<Image> windowPicture(Display* dpy, Window window, PictureSize size) {
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  const auto placement = readPlacement(dpy, window);
  if (!placement || !readable(placement->shape)) return std::nullopt;
  // A compositing manager keeps every window's pixels off screen already; a window nothing
  // covers shows its own on screen. Only the rest wait for a repaint.
  if (placement->compositing || placement->uncoveredOnScreen) return readPixels(dpy, window, placement->shape, size);
  const bool redirected = redirectAndAwaitRepaint(dpy, window);
  // Redirection may have raced with the window's unmapping: a window gone meanwhile gives
  // the server's error, and no picture.
  const auto shape = readShape(dpy, window);
  auto image = shape && readable(*shape) ? readPixels(dpy, window, *shape, size) : std::nullopt;
  // The connection may outlive the capture: the window goes back to the screen now, as
  // it would have when a connection of the capture's own closed.
  if (redirected) {
    XCompositeUnredirectWindow(dpy, window, CompositeRedirectAutomatic);
    XFlush(dpy);
  }
  return image;
}

}  // namespace qh::platform::x11
