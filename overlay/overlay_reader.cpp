#include "overlay/overlay_reader.h"

#include <unistd.h>

#include <cerrno>


namespace qh {

std::optional<int> OverlayLineReader::feed(std::string_view bytes, const UpdateSubmitter& submit) {
  const auto onLine = [&submit](std::string_view line) {
    const auto update = decodePointerOverlayUpdate(line);
    if (!update || !isAcceptable(*update)) return false;
    submit(*update);
    return true;
  };
  if (splitter_.feed(bytes, onLine) != SplitOutcome::more) return OVERLAY_STATUS_MALFORMED;
  return std::nullopt;
}

int readOverlayUpdates(int fd, const UpdateSubmitter& submit) {
  OverlayLineReader reader;
  char buffer[OVERLAY_READ_BYTES];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // A failed read is treated as the end of input: the host is gone either way.
    if (count <= 0) return OVERLAY_STATUS_ENDED;
    if (const auto status = reader.feed({buffer, static_cast<std::size_t>(count)}, submit)) return *status;
  }
}

}  // namespace qh
