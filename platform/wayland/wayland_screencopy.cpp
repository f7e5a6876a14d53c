#include "platform/wayland/wayland_screencopy.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace qh::platform::wayland {
namespace {

// A copy comes with the output's next frame: a few tens of milliseconds. A compositor
// that takes longer than this is treated as not answering.
constexpr std::chrono::seconds ANSWER_LIMIT{3};

// The frame's progress, as its events tell it.
struct Frame {
  Connection* connection = nullptr;
  std::uint32_t format = 0;
  int width = 0, height = 0, stride = 0;
  bool offered = false;  // a shared-memory buffer was described
  bool yInverted = false;
  bool ready = false, failed = false;
};

void onBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width, std::uint32_t height,
              std::uint32_t stride) {
  auto& frame = *static_cast<Frame*>(data);
  frame.format = format;
  frame.width = static_cast<int>(width);
  frame.height = static_cast<int>(height);
  frame.stride = static_cast<int>(stride);
  frame.offered = true;
}
void onFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
  static_cast<Frame*>(data)->yInverted = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}
void onReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {
  static_cast<Frame*>(data)->ready = true;
}
void onFailed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Frame*>(data)->failed = true; }
void onDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void onDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}
void onBufferDone(void*, zwlr_screencopy_frame_v1*) {}
const zwlr_screencopy_frame_v1_listener FRAME_LISTENER{onBuffer, onFlags,  onReady,     onFailed,
                                                       onDamage, onDmabuf, onBufferDone};

// Dispatches the connection's events until `done` holds; false when the connection fails
// or the limit passes first.
template <typename Done>
bool dispatchUntil(wl_display* display, std::chrono::steady_clock::time_point limit, const Done& done) {
  while (!done()) {
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
    }
    if (done()) {
      wl_display_cancel_read(display);
      break;
    }
    wl_display_flush(display);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
    pollfd descriptor{wl_display_get_fd(display), POLLIN, 0};
    const int ready = left.count() > 0 ? poll(&descriptor, 1, static_cast<int>(left.count())) : 0;
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR) continue;
      return false;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) return false;
  }
  return true;
}

// Memory the compositor can write into: an anonymous file mapped here and handed over.
struct SharedBuffer {
  void* mapping = MAP_FAILED;
  std::size_t bytes = 0;
  wl_buffer* buffer = nullptr;
};

SharedBuffer sharedBuffer(wl_shm* shm, const Frame& frame) {
  SharedBuffer shared;
  shared.bytes = static_cast<std::size_t>(frame.stride) * static_cast<std::size_t>(frame.height);
  const int fd = memfd_create("quillaven-capture", MFD_CLOEXEC);
  if (fd < 0) return shared;
  if (ftruncate(fd, static_cast<off_t>(shared.bytes)) == 0) {
    shared.mapping = mmap(nullptr, shared.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (shared.mapping != MAP_FAILED) {
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(shared.bytes));
    shared.buffer = wl_shm_pool_create_buffer(pool, 0, frame.width, frame.height, frame.stride, frame.format);
    wl_shm_pool_destroy(pool);
  }
  close(fd);
  return shared;
}

bool plausible(const Frame& frame) {
  return frame.width > 0 && frame.height > 0 && frame.stride >= frame.width * 4 && frame.height <= 1 << 15 &&
         frame.stride <= 1 << 17;
}

// Rows the compositor wrote bottom up, put top down.
void turnUpsideDown(unsigned char* data, int height, int stride) {
  std::vector<unsigned char> spare(static_cast<std::size_t>(stride));
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    unsigned char* upper = data + static_cast<std::size_t>(top) * static_cast<std::size_t>(stride);
    unsigned char* lower = data + static_cast<std::size_t>(bottom) * static_cast<std::size_t>(stride);
    std::memcpy(spare.data(), upper, spare.size());
    std::memcpy(upper, lower, spare.size());
    std::memcpy(lower, spare.data(), spare.size());
  }
}

// Memory for the copy, once the compositor has described a buffer of a format and size the
// tool reads; none otherwise.
SharedBuffer bufferFor(Connection& connection, Frame& frame, std::chrono::steady_clock::time_point limit) {
  const bool described = dispatchUntil(connection.display, limit, [&] { return frame.offered || frame.failed; });
  if (!described || frame.failed || !channelMasks(frame.format) || !plausible(frame)) return {};
  return sharedBuffer(connection.shm, frame);
}

}  // namespace

std::optional<ChannelMasks> channelMasks(std::uint32_t format) {
  switch (format) {
    case WL_SHM_FORMAT_ARGB8888:
    case WL_SHM_FORMAT_XRGB8888: return ChannelMasks{0xff0000, 0x00ff00, 0x0000ff};
    case WL_SHM_FORMAT_ABGR8888:
    case WL_SHM_FORMAT_XBGR8888: return ChannelMasks{0x0000ff, 0x00ff00, 0xff0000};
    default: return std::nullopt;
  }
}

CopiedRegion::~CopiedRegion() { munmap(mapping_, bytes_); }

std::unique_ptr<CopiedRegion> copyRegion(Connection& connection, wl_output* output, int x, int y, int width,
                                         int height) {
  const auto limit = std::chrono::steady_clock::now() + ANSWER_LIMIT;
  Frame frame;
  auto* copy = zwlr_screencopy_manager_v1_capture_output_region(connection.screencopy, /*overlay_cursor=*/0, output,
                                                                x, y, width, height);
  zwlr_screencopy_frame_v1_add_listener(copy, &FRAME_LISTENER, &frame);
  SharedBuffer shared = bufferFor(connection, frame, limit);
  bool copied = false;
  if (shared.buffer) {
    zwlr_screencopy_frame_v1_copy(copy, shared.buffer);
    copied = dispatchUntil(connection.display, limit, [&] { return frame.ready || frame.failed; }) && frame.ready;
    wl_buffer_destroy(shared.buffer);
  }
  zwlr_screencopy_frame_v1_destroy(copy);
  wl_display_flush(connection.display);
  if (!copied) {
    if (shared.mapping != MAP_FAILED) munmap(shared.mapping, shared.bytes);
    return nullptr;
  }
  auto* data = static_cast<unsigned char*>(shared.mapping);
  if (frame.yInverted) turnUpsideDown(data, frame.height, frame.stride);
  const auto masks = *channelMasks(frame.format);
  const PixelRows rows{data, frame.width, frame.height, frame.stride, masks.red, masks.green, masks.blue};
  return std::make_unique<CopiedRegion>(shared.mapping, shared.bytes, rows);
}

}  // namespace qh::platform::wayland
