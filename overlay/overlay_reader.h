#pragma once
// The overlay's reader: update lines from a descriptor, split, decoded and checked, each
// accepted update handed on as soon as its line feed arrives.
#include <functional>
#include <optional>
#include <string_view>

#include "overlay/line_splitter.h"
#include "overlay/overlay_update.h"

namespace qh {

inline constexpr int OVERLAY_STATUS_ENDED = 0;
inline constexpr int OVERLAY_STATUS_MALFORMED = 64;

// Bytes asked for by each read.
inline constexpr std::size_t OVERLAY_READ_BYTES = 1024;

using UpdateSubmitter = std::function<void(const PointerOverlayUpdate&)>;

// The reader without the descriptor: bytes in, in chunks of any size, accepted updates out.
// Kept apart from reading so that the protocol (lines, limits, checks) can be driven by any
// byte source, a test's or a fuzzer's.
class OverlayLineReader {
 public:
  // Takes the next bytes of the stream, submitting each accepted update as soon as its line
  // feed arrives. Returns OVERLAY_STATUS_MALFORMED once a line is refused or grows too long
  // (nothing after it is looked at, and further calls must not be made); absent while the
  // stream may go on.
  std::optional<int> feed(std::string_view bytes, const UpdateSubmitter& submit);

 private:
  LineSplitter splitter_;
};

// Reads `fd` until it ends, calling `submit` with each accepted update in order. Returns
// the exit status the overlay ends with: OVERLAY_STATUS_ENDED at end of input or when a
// read fails (interrupted reads are repeated), OVERLAY_STATUS_MALFORMED at the first line
// that is not an acceptable update, or as soon as a line grows past MAX_LINE_BYTES.
// It never touches the panel: applying an update is the submitter's business.
int readOverlayUpdates(int fd, const UpdateSubmitter& submit);

}  // namespace qh
