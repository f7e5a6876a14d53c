#include "platform/x11/x11_image_requests.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <deque>
#include <memory>

namespace qh::platform::x11 {
namespace {

// Requests sent ahead of the run being converted: enough to keep the server busy while the
// tool converts, few enough that the replies waiting meanwhile stay small.
constexpr std::size_t RUNS_IN_FLIGHT = 8;

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};

// The bytes of one row of `depth` as the server sends them, when they are what the
// conversion reads: 32 bits a pixel in this machine's byte order. 0 otherwise.
int bytesPerLine(xcb_connection_t* connection, int depth, int width) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const auto nativeOrder = std::endian::native == std::endian::little ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
  if (setup->image_byte_order != nativeOrder) return 0;
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
    if (formats.data->depth != depth) continue;
    if (formats.data->bits_per_pixel != 32) return 0;
    const int padBits = std::max<int>(formats.data->scanline_pad, 32);
    return (width * 32 + padBits - 1) / padBits * padBits / 8;
  }
  return 0;
}

xcb_get_image_cookie_t requestRun(xcb_connection_t* connection, Window window, int width, RowRun run) {
  return xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(window), 0,
                       static_cast<std::int16_t>(run.first), static_cast<std::uint16_t>(width),
                       static_cast<std::uint16_t>(run.count), ~0u);
}

}  // namespace

bool readRowRuns(Display* dpy, Window window, const WindowShape& shape, const std::vector<RowRun>& runs,
                 const std::function<void(const PixelRows& rows, std::size_t index)>& use) {
  xcb_connection_t* connection = XGetXCBConnection(dpy);
  const int lineBytes = shape.visual ? bytesPerLine(connection, shape.depth, shape.width) : 0;
  if (lineBytes == 0) return false;
  std::deque<xcb_get_image_cookie_t> inFlight;
  std::size_t sent = 0;
  bool read = true;
  for (std::size_t index = 0; index < runs.size(); ++index) {
    for (; sent < runs.size() && inFlight.size() < RUNS_IN_FLIGHT; ++sent) {
      inFlight.push_back(requestRun(connection, window, shape.width, runs[sent]));
    }
    xcb_generic_error_t* error = nullptr;
    const std::unique_ptr<xcb_get_image_reply_t, FreeReply> reply(xcb_get_image_reply(connection, inFlight.front(), &error));
    inFlight.pop_front();
    std::free(error);
    const RowRun run = runs[index];
    const auto needed = static_cast<std::size_t>(lineBytes) * static_cast<std::size_t>(run.count);
    if (!reply || reply->depth != shape.depth || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < needed) {
      read = false;
      break;
    }
    use(PixelRows{xcb_get_image_data(reply.get()), shape.width, run.count, lineBytes, shape.visual->red_mask,
                  shape.visual->green_mask, shape.visual->blue_mask},
        index);
  }
  // Replies still to come are dropped as they arrive.
  for (const auto cookie : inFlight) xcb_discard_reply(connection, cookie.sequence);
  return read;
}

}  // namespace qh::platform::x11
