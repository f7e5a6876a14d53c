#include "imaging/zlib_strips.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/parallel_parts.h"
#include "imaging/output_room.h"

namespace qh {
namespace {

constexpr std::size_t DICTIONARY_BYTES = 32 * 1024;

// zlib's fastest level, told to index every position inside a match: interface pictures
// are long runs of repeats, and without those entries the next repeat goes unfound.
// Settings from measurements on captured interfaces: within 1.3 × the size of the
// library's default level, at under half its time.
constexpr int ZLIB_LEVEL = 1, ZLIB_MEMORY_LEVEL = 9;
constexpr int GOOD_LENGTH = 4, MAX_INSERT = 258, NICE_LENGTH = 64, MAX_CHAIN = 4;
constexpr int LIBDEFLATE_LEVEL = 1;

// zlib takes about 1.1 times the time of libdeflate per byte, the rows' filtering included
// (measured in the capture process, each strip's thread CPU time), so its strips are shorter.
constexpr std::size_t ZLIB_WEIGHT = 10, LIBDEFLATE_WEIGHT = 11;

struct Strip {
  std::size_t begin = 0, end = 0;
  std::optional<DeflatedStrip> deflated;
};

std::vector<Strip> cutIntoStrips(std::size_t bytes, std::size_t recordBytes, int strips) {
  const std::size_t records = bytes / std::max<std::size_t>(recordBytes, 1);
  const std::size_t count = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(strips, 1)), 1, std::max<std::size_t>(records, 1));
  const std::size_t totalWeight = (count - 1) * ZLIB_WEIGHT + LIBDEFLATE_WEIGHT;
  std::vector<Strip> cut(count);
  std::size_t weightSoFar = 0, endRecord = 0;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    weightSoFar += ZLIB_WEIGHT;
    // At least one record in this strip and in each strip after it.
    endRecord = std::clamp(records * weightSoFar / totalWeight, endRecord + 1, records - (count - 1 - i));
    cut[i].end = cut[i + 1].begin = endRecord * recordBytes;
  }
  cut.back().end = bytes;
  return cut;
}

// The data as the strips read it: records from a source, by byte ranges that start on a
// record boundary.
struct Records {
  const RecordSource& source;
  std::size_t recordBytes;

  // Writes data[begin, end) to `out`; `end` is a record boundary or the data's end.
  void read(std::size_t begin, std::size_t end, std::uint8_t* out) const {
    if (end > begin) source(begin / recordBytes, (end + recordBytes - 1) / recordBytes, out);
  }
};

// The `length` bytes before `begin`, read as the whole records that hold them.
std::vector<std::uint8_t> bytesBefore(const Records& records, std::size_t begin, std::size_t length) {
  const std::size_t from = (begin - length) / records.recordBytes * records.recordBytes;
  std::vector<std::uint8_t> before(begin - from);
  records.read(from, begin, before.data());
  before.erase(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(begin - from - length));
  return before;
}

// Raw deflate blocks of everything `next` gives, ending on a byte boundary, stream left
// open. The data comes a chunk at a time into one small buffer: zlib gives the same output
// however its input is handed over, as long as only the end asks for the flush.
std::optional<DeflatedStrip> zlibBlocks(const ChunkSource& next, std::size_t atMost,
                                        std::span<const std::uint8_t> dictionary, std::size_t chunkBytes) {
  z_stream z{};
  if (deflateInit2(&z, ZLIB_LEVEL, Z_DEFLATED, -15, ZLIB_MEMORY_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  std::unique_ptr<z_stream, decltype(&deflateEnd)> closer(&z, deflateEnd);
  deflateTune(&z, GOOD_LENGTH, MAX_INSERT, NICE_LENGTH, MAX_CHAIN);
  if (!dictionary.empty() &&
      deflateSetDictionary(&z, dictionary.data(), static_cast<uInt>(dictionary.size())) != Z_OK) {
    return std::nullopt;
  }
  // Room for the worst case: the output is a small part of it.
  const OutputRoom out(deflateBound(&z, static_cast<uLong>(atMost)) + 64);
  if (!out) return std::nullopt;
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const std::size_t room = std::max<std::size_t>(std::min(chunkBytes, atMost), 1);
  const std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[room]);
  DeflatedStrip strip;
  for (;;) {
    const std::size_t n = next(buffer.get(), room);
    strip.adler = libdeflate_adler32(strip.adler, buffer.get(), n);
    strip.length += n;
    z.next_in = buffer.get();
    z.avail_in = static_cast<uInt>(n);
    // The bound holds the whole input with its flush: anything else is a failure.
    if (deflate(&z, n == 0 ? Z_SYNC_FLUSH : Z_NO_FLUSH) != Z_OK || z.avail_in != 0) return std::nullopt;
    if (n == 0) break;
  }
  if (z.avail_out == 0 || strip.length > atMost) return std::nullopt;
  strip.deflated = std::string(out.data(), out.size() - z.avail_out);
  return strip;
}

// A strip that others follow: the records of its range a chunk at a time, the 32 KiB before
// it as the dictionary.
std::optional<DeflatedStrip> zlibStrip(const Records& records, const Strip& strip, std::size_t chunkBytes) {
  const std::size_t dictionaryBytes = std::min(strip.begin, DICTIONARY_BYTES);
  const auto dictionary = dictionaryBytes > 0 ? bytesBefore(records, strip.begin, dictionaryBytes)
                                              : std::vector<std::uint8_t>{};
  const std::size_t chunk = std::max<std::size_t>(chunkBytes / records.recordBytes, 1) * records.recordBytes;
  std::size_t at = strip.begin;
  const ChunkSource next = [&](std::uint8_t* out, std::size_t) {
    const std::size_t n = std::min(chunk, strip.end - at);
    records.read(at, at + n, out);
    at += n;
    return n;
  };
  return zlibBlocks(next, strip.end - strip.begin, dictionary, chunk);
}

// The strip that ends the stream, read whole: libdeflate compresses one buffer.
std::optional<DeflatedStrip> finalStrip(const Records& records, const Strip& strip) {
  const std::size_t length = strip.end - strip.begin;
  const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[std::max<std::size_t>(length, 1)]);
  records.read(strip.begin, strip.end, data.get());
  return deflateClosingStrip({data.get(), length});
}

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xff));
}

}  // namespace

std::optional<DeflatedStrip> deflateOpeningStrip(const ChunkSource& next, std::size_t atMost, std::size_t chunkBytes) {
  return zlibBlocks(next, atMost, {}, chunkBytes);
}

std::optional<DeflatedStrip> deflateClosingStrip(std::span<const std::uint8_t> data) {
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(LIBDEFLATE_LEVEL), libdeflate_free_compressor);
  if (!compressor) return std::nullopt;
  // Room for the worst case: the output is a small part of it.
  const OutputRoom out(libdeflate_deflate_compress_bound(compressor.get(), data.size()));
  if (!out) return std::nullopt;
  const std::size_t written =
      libdeflate_deflate_compress(compressor.get(), data.data(), data.size(), out.data(), out.size());
  if (written == 0) return std::nullopt;
  return DeflatedStrip{std::string(out.data(), written), libdeflate_adler32(1, data.data(), data.size()), data.size()};
}

std::string zlibStreamOf(const std::vector<DeflatedStrip>& strips) {
  // Header: deflate with a 32 KiB window, fastest level, no preset dictionary.
  std::string out = "\x78\x01";
  std::uint32_t adler = 1;
  for (const DeflatedStrip& strip : strips) {
    out += strip.deflated;
    adler = static_cast<std::uint32_t>(adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.length)));
  }
  appendBigEndian(out, adler);
  return out;
}

std::optional<std::string> zlibInStrips(std::size_t bytes, std::size_t recordBytes, int strips,
                                        const RecordSource& source, std::size_t chunkBytes) {
  const Records records{source, std::max<std::size_t>(recordBytes, 1)};
  std::vector<Strip> cut = cutIntoStrips(bytes, records.recordBytes, strips);
  runInParallel(static_cast<int>(cut.size()), [&](int part) {
    Strip& strip = cut[static_cast<std::size_t>(part)];
    const bool last = static_cast<std::size_t>(part) + 1 == cut.size();
    strip.deflated = last ? finalStrip(records, strip) : zlibStrip(records, strip, chunkBytes);
  });
  std::vector<DeflatedStrip> deflated;
  for (Strip& strip : cut) {
    if (!strip.deflated) return std::nullopt;
    deflated.push_back(std::move(*strip.deflated));
  }
  return zlibStreamOf(deflated);
}

std::optional<std::string> zlibInStrips(std::span<const std::uint8_t> data, std::size_t recordBytes, int strips) {
  const std::size_t recordLength = std::max<std::size_t>(recordBytes, 1);
  const RecordSource copy = [&](std::size_t first, std::size_t end, std::uint8_t* out) {
    const std::size_t begin = first * recordLength;
    std::memcpy(out, data.data() + begin, std::min(end * recordLength, data.size()) - begin);
  };
  return zlibInStrips(data.size(), recordBytes, strips, copy);
}

}  // namespace qh
