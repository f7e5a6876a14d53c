// Any bytes as the overlay's standard input. The reader is fed the stream three ways (all
// at once, one byte at a time, and in the read size the overlay uses) and must agree with
// itself and with a plain model of the protocol: lines end at a line feed, a line longer
// than MAX_LINE_BYTES or one that is not an acceptable update ends the stream with the
// malformed status, an unfinished last line is dropped. Every accepted update, written as
// a line again, decodes to the same update.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz/record_encoders.h"
#include "overlay/overlay_reader.h"

namespace {

using qh::PointerOverlayUpdate;

struct Outcome {
  int status = qh::OVERLAY_STATUS_ENDED;
  std::vector<PointerOverlayUpdate> updates;
  bool operator==(const Outcome&) const = default;
};

Outcome readInChunks(std::string_view bytes, std::size_t chunk) {
  qh::OverlayLineReader reader;
  Outcome outcome;
  const auto submit = [&outcome](const PointerOverlayUpdate& u) { outcome.updates.push_back(u); };
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    if (const auto status = reader.feed(bytes.substr(at, chunk), submit)) {
      outcome.status = *status;
      break;
    }
  }
  return outcome;
}

// The protocol told plainly, one whole line at a time.
Outcome model(std::string_view bytes) {
  Outcome outcome;
  for (;;) {
    const auto end = bytes.find('\n');
    const auto line = bytes.substr(0, end);
    if (line.size() > qh::MAX_LINE_BYTES) return {qh::OVERLAY_STATUS_MALFORMED, outcome.updates};
    if (end == std::string_view::npos) return outcome;  // unfinished: dropped at the end
    const auto update = qh::decodePointerOverlayUpdate(line);
    if (!update || !qh::isAcceptable(*update)) return {qh::OVERLAY_STATUS_MALFORMED, outcome.updates};
    outcome.updates.push_back(*update);
    bytes.remove_prefix(end + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Outcome whole = readInChunks(bytes, size == 0 ? 1 : size);
  qh::fuzz::require(readInChunks(bytes, 1) == whole, "byte by byte differs from all at once");
  qh::fuzz::require(readInChunks(bytes, qh::OVERLAY_READ_BYTES) == whole, "read-sized chunks differ");
  qh::fuzz::require(model(bytes) == whole, "the reader differs from the protocol");
  for (const auto& update : whole.updates) {
    const auto again = qh::decodePointerOverlayUpdate(qh::fuzz::encodeOverlayUpdate(update));
    qh::fuzz::require(again && *again == update, "a written update decodes to another");
    qh::fuzz::require(qh::isAcceptable(*again), "a written update is no longer acceptable");
  }
  return 0;
}
