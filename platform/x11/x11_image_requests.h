#pragma once
// A window's rows read by plain image requests, a run of rows per request and several
// requests in flight at once, each run converted while the server prepares the next.
//
// A process that captures once pays for shared memory with page faults: every page of a
// fresh segment faults once in the tool and once in the server, and on the virtual machines
// this was measured on a 512 KiB segment cost some 3.5 ms before its first rows arrived,
// then a round trip per strip. The rows that come through the connection instead land in
// the kernel's socket buffers and in reply buffers the heap hands out again and again: a
// 1456 × 819 window arrives in about 2.3 ms against 5.8 ms through a fresh segment.
#include <X11/Xlib.h>

#include <functional>
#include <vector>

#include "imaging/pixel_rows.h"
#include "platform/x11/x11_window_placement.h"

namespace qh::platform::x11 {

struct RowRun {
  int first = 0, count = 0;
};

// Reads the runs of `window`'s rows in order and hands each to `use` with its index as it
// arrives (the rows valid during the call only). False when a request failed (the window
// went away, for one) or the server's pixels are not 32 bits in this machine's byte order,
// which the conversion needs; `use` may then have seen some runs.
bool readRowRuns(Display* dpy, Window window, const WindowShape& shape, const std::vector<RowRun>& runs,
                 const std::function<void(const PixelRows& rows, std::size_t index)>& use);

}  // namespace qh::platform::x11
