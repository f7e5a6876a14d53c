#pragma once
// A zlib stream compressed in strips at the same time, one per core.
//
// Deflate allows it: every strip but the last is compressed with zlib, given the 32 KiB
// before it as its dictionary (so matches may reach back across the cut, as in one pass)
// and ended with a sync flush, which closes its last block without ending the stream and
// pads it to a whole byte. The last strip is compressed with libdeflate, whose fastest level
// packs better than zlib's and runs faster, and ends the stream. The checksums of the
// strips combine into the checksum of the whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qh {

// The zlib stream (RFC 1950) of `data`, made of `records` of `recordBytes` each (PNG rows),
// compressed in `strips` strips that start on record boundaries. Absent when a compressor
// fails (out of memory).
std::optional<std::string> zlibInStrips(std::span<const std::uint8_t> data, std::size_t recordBytes, int strips);

}  // namespace qh
