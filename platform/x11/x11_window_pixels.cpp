#include "platform/x11/x11_window_pixels.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/x11/x11_extension_libraries.h"
#include "platform/x11/x11_image_requests.h"
#include "imaging/pixel_rows.h"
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
// repaints a few milliseconds later was read half drawn.) False when it could not redirect,
// as without the Composite and Damage libraries.
bool redirectAndAwaitRepaint(Display* dpy, Window window) {
  const CompositeFunctions* redirection = composite();
  const DamageFunctions* repaints = damage();
  int damageEvent = 0, damageError = 0;
  if (!redirection || !repaints || !repaints->queryExtension(dpy, &damageEvent, &damageError)) return false;
  redirection->redirectWindow(dpy, window, CompositeRedirectAutomatic);
  XClearArea(dpy, window, 0, 0, 0, 0, True);
  const Damage record = repaints->create(dpy, window, XDamageReportNonEmpty);
  const unsigned long appDrawingFrom = NextRequest(dpy);
  repaints->subtract(dpy, record, None, None);
  XFlush(dpy);
  const auto start = Clock::now();
  if (damageArrives(dpy, damageEvent, appDrawingFrom, start + FIRST_PAINT_LIMIT)) {
    do {
      repaints->subtract(dpy, record, None, None);
      XFlush(dpy);
    } while (Clock::now() - start < PAINT_LIMIT &&
             damageArrives(dpy, damageEvent, appDrawingFrom, Clock::now() + PAINT_QUIET));
  }
  repaints->destroy(dpy, record);
  return true;
}

// About this many bytes of pixels a request: small enough that the heap hands the same
// reply buffers out again (no fresh pages), large enough that the requests' own cost stays
// small.
constexpr int RUN_BYTES = 64 * 1024;

// Rows per request: about RUN_BYTES, and at least as many as any one target row needs.
int runRows(const WindowShape& shape, PictureSize size) {
  const int oneTargetRow = (shape.height + size.height - 1) / size.height + 1;
  return std::clamp(std::max(RUN_BYTES / (shape.width * 4), oneTargetRow), 1, shape.height);
}

// A run of target rows and the source rows it is made from.
struct PlannedRun {
  int targetFirst = 0, targetEnd = 0;
  RowRun source;
};

// The target rows cut into runs whose source rows fit in `rows` rows: each run the longest
// from where the last ended, at least one target row.
std::vector<PlannedRun> planRuns(const PictureFromRows& picture, int height, int rows) {
  std::vector<PlannedRun> plan;
  for (int first = 0; first < height;) {
    int end = first + 1;
    while (end < height) {
      const auto [sourceFirst, sourceEnd] = picture.sourceRows(first, end + 1);
      if (sourceEnd - sourceFirst > rows) break;
      ++end;
    }
    const auto [sourceFirst, sourceEnd] = picture.sourceRows(first, end);
    plan.push_back({first, end, {sourceFirst, sourceEnd - sourceFirst}});
    first = end;
  }
  return plan;
}

// The picture built run by run, each converted (and reduced) as it arrives while the server
// prepares the next. `progress` follows it; the conversion then keeps to this thread, the
// other cores compressing the rows already done.
std::optional<Image> readPixels(Display* dpy, Window window, const WindowShape& shape, PictureSize size,
                                PictureProgress* progress) {
  PictureFromRows picture(shape.width, shape.height, size.width, size.height);
  const auto plan = planRuns(picture, size.height, runRows(shape, size));
  std::vector<RowRun> runs;
  for (const auto& run : plan) runs.push_back(run.source);
  if (progress) {
    progress->begin(size.width, size.height, picture.picture().rgba.data(), /*opaque=*/true);
    picture.keepToOneCore();
  }
  const bool read = readRowRuns(dpy, window, shape, runs, [&](const PixelRows& rows, std::size_t index) {
    const PlannedRun& run = plan[index];
    picture.fill(rows, run.source.first, run.targetFirst, run.targetEnd);
    if (progress) progress->rowsDone(run.targetEnd);
  });
  if (!read) {
    if (progress) progress->abandon();
    return std::nullopt;
  }
  return picture.take();
}

bool readable(const WindowShape& shape) {
  return shape.viewable && shape.visual && shape.width > 0 && shape.height > 0;
}

}  // namespace

std::optional<Image> windowPicture(Display* dpy, Window window, PictureSize size, PictureProgress* progress) {
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  const auto placement = readPlacement(dpy, window);
  if (!placement || !readable(placement->shape)) return std::nullopt;
  // A compositing manager keeps every window's pixels off screen already; a window nothing
  // covers shows its own on screen. Only the rest wait for a repaint.
  if (placement->compositing || placement->uncoveredOnScreen) return readPixels(dpy, window, placement->shape, size, progress);
  const bool redirected = redirectAndAwaitRepaint(dpy, window);
  // Redirection may have raced with the window's unmapping: a window gone meanwhile gives
  // the server's error, and no picture.
  const auto shape = readShape(dpy, window);
  auto image = shape && readable(*shape) ? readPixels(dpy, window, *shape, size, progress) : std::nullopt;
  // The connection may outlive the capture: the window goes back to the screen now, as
  // it would have when a connection of the capture's own closed.
  if (redirected) {
    composite()->unredirectWindow(dpy, window, CompositeRedirectAutomatic);
    XFlush(dpy);
  }
  return image;
}

}  // namespace qh::platform::x11
