#include "overlay/overlay_reader.h"

#include <unistd.h>

#include <cerrno>

#include "overlay/line_splitter.h"

namespace qh {

int readOverlayUpdates(int fd, const UpdateSubmitter& submit) {
  LineSplitter splitter;
  const auto onLine = [&submit](std::string_view line) {
    const auto update = decodeOverlayUpdate(line);
    if (!update || !isAcceptable(*update)) return false;
    submit(*update);
    return true;
  };
  char buffer[OVERLAY_READ_BYTES];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // A failed read is treated as the end of input: the host is gone either way.
    if (count <= 0) return OVERLAY_STATUS_ENDED;
    const auto outcome = splitter.feed({buffer, static_cast<std::size_t>(count)}, onLine);
    if (outcome != SplitOutcome::more) return OVERLAY_STATUS_MALFORMED;
  }
}

}  // namespace qh
