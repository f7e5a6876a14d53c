#pragma once
// The overlay's reader: update lines from a descriptor, split, decoded and checked, each
// accepted update handed on as soon as its line feed arrives.
#include <functional>

#include "overlay/overlay_update.h"

namespace qh {

inline constexpr int OVERLAY_STATUS_ENDED = 0;
inline constexpr int OVERLAY_STATUS_MALFORMED = 64;

// Bytes asked for by each read.
inline constexpr std::size_t OVERLAY_READ_BYTES = 1024;

using UpdateSubmitter = std::function<void(const PointerOverlayUpdate&)>;

// Reads `fd` until it ends, calling `submit` with each accepted update in order. Returns
// the exit status the overlay ends with: OVERLAY_STATUS_ENDED at end of input or when a
// read fails (interrupted reads are repeated), OVERLAY_STATUS_MALFORMED at the first line
// that is not an acceptable update, or as soon as a line grows past MAX_LINE_BYTES.
// It never touches the panel: applying an update is the submitter's business.
int readOverlayUpdates(int fd, const UpdateSubmitter& submit);

}  // namespace qh
