#pragma once
// A region of one output as the compositor shows it, without the pointer, copied by the
// compositor into memory this process shares with it (wlr-screencopy).
#include <memory>
#include <optional>

#include "imaging/pixel_rows.h"
#include "platform/wayland/wayland_connection.h"

namespace qh::platform::wayland {

// The copied pixels, top to bottom, in the mapping they were copied into.
class CopiedRegion {
 public:
  CopiedRegion(void* mapping, std::size_t bytes, PixelRows rows) : mapping_(mapping), bytes_(bytes), rows_(rows) {}
  ~CopiedRegion();
  CopiedRegion(const CopiedRegion&) = delete;
  CopiedRegion& operator=(const CopiedRegion&) = delete;

  const PixelRows& rows() const { return rows_; }

 private:
  void* mapping_;
  std::size_t bytes_;
  PixelRows rows_;
};

// The region (x, y, width, height) of `output`, in the output's logical coordinates; its
// pixels are at the output's scale. Absent when the compositor refuses the copy, offers
// only a pixel format the tool does not read, or does not answer within a few seconds.
std::unique_ptr<CopiedRegion> copyRegion(Connection& connection, wl_output* output, int x, int y, int width,
                                         int height);

// The colour masks of a shared-memory format as 32-bit words of this machine; absent for
// the formats that are not 8 bits a channel in a 32-bit word.
struct ChannelMasks {
  unsigned long red, green, blue;
};
std::optional<ChannelMasks> channelMasks(std::uint32_t format);

}  // namespace qh::platform::wayland
