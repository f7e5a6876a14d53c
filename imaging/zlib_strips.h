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
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qh {

// Writes records [first, end) of the data to `out`, which has room for them: whole records,
// but the data's last record may be shorter. Called from the strips' threads, for each
// strip in order from its start, and for the 32 KiB before a strip as its dictionary.
using RecordSource = std::function<void(std::size_t first, std::size_t end, std::uint8_t* out)>;

// A zlib strip takes its records from the source this many bytes at a time (whole records,
// at least one) into a buffer of its own that stays in the cache; the last strip takes them
// all at once, since libdeflate compresses one buffer.
constexpr std::size_t STREAMED_CHUNK_BYTES = 64 * 1024;

// The zlib stream (RFC 1950) of `bytes` bytes made of records of `recordBytes` each (PNG
// rows), written by `source` as the strips need them, so that the whole data never has to
// be in memory at once. `chunkBytes` sets how much a zlib strip asks for at a time; any
// value gives the same stream. Absent when a compressor fails (out of memory).
std::optional<std::string> zlibInStrips(std::size_t bytes, std::size_t recordBytes, int strips,
                                        const RecordSource& source, std::size_t chunkBytes = STREAMED_CHUNK_BYTES);

// The zlib stream (RFC 1950) of `data`, made of `records` of `recordBytes` each (PNG rows),
// compressed in `strips` strips that start on record boundaries. Absent when a compressor
// fails (out of memory).
std::optional<std::string> zlibInStrips(std::span<const std::uint8_t> data, std::size_t recordBytes, int strips);

// One strip's raw deflate blocks, with the Adler-32 and the length of its data.
struct DeflatedStrip {
  std::string deflated;
  std::uint32_t adler = 1;
  std::size_t length = 0;
};

// Writes the next piece of the data, whole records, to `out` (room for `room` bytes, at
// least one record) and returns its length: 0 once the strip's data has ended. May wait for
// the data to exist, so that a strip can start before the data is complete.
using ChunkSource = std::function<std::size_t(std::uint8_t* out, std::size_t room)>;

// The opening strip of a stream whose cut is decided only while it is compressed: zlib's
// blocks of everything `next` gives, ended with a sync flush. `atMost` bounds the data's
// length. Absent when the compressor fails.
std::optional<DeflatedStrip> deflateOpeningStrip(const ChunkSource& next, std::size_t atMost,
                                                 std::size_t chunkBytes = STREAMED_CHUNK_BYTES);

// The closing strip of a stream: libdeflate's blocks of `data`, the last marked final.
// Absent when the compressor fails.
std::optional<DeflatedStrip> deflateClosingStrip(std::span<const std::uint8_t> data);

// The zlib stream (RFC 1950) of the strips' data: their blocks one after the other, with
// the header and the checksum of the whole. The last strip must be a closing one.
std::string zlibStreamOf(const std::vector<DeflatedStrip>& strips);

}  // namespace qh
