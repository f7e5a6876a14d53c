#include "capture/zlib_strips.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "capture/parallel_parts.h"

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

// zlib takes about 4/3 the time of libdeflate per byte, so its strips are shorter.
constexpr std::size_t ZLIB_WEIGHT = 3, LIBDEFLATE_WEIGHT = 4;

struct Strip {
  std::size_t begin = 0, end = 0;
  std::optional<std::string> deflated;
  std::uint32_t adler = 1;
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

// Raw deflate blocks of data[begin, end), ending on a byte boundary, stream left open.
std::optional<std::string> zlibStrip(std::span<const std::uint8_t> data, std::size_t begin, std::size_t end) {
  z_stream z{};
  if (deflateInit2(&z, ZLIB_LEVEL, Z_DEFLATED, -15, ZLIB_MEMORY_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  std::unique_ptr<z_stream, decltype(&deflateEnd)> closer(&z, deflateEnd);
  deflateTune(&z, GOOD_LENGTH, MAX_INSERT, NICE_LENGTH, MAX_CHAIN);
  const std::size_t dictionary = std::min(begin, DICTIONARY_BYTES);
  if (dictionary > 0 &&
      deflateSetDictionary(&z, data.data() + begin - dictionary, static_cast<uInt>(dictionary)) != Z_OK) {
    return std::nullopt;
  }
  // Room for the worst case, left uninitialised: the output is a small part of it, and
  // pages never written are never touched.
  const std::size_t room = deflateBound(&z, static_cast<uLong>(end - begin)) + 64;
  const std::unique_ptr<char[]> out(new char[room]);
  z.next_in = const_cast<Bytef*>(data.data() + begin);
  z.avail_in = static_cast<uInt>(end - begin);
  z.next_out = reinterpret_cast<Bytef*>(out.get());
  z.avail_out = static_cast<uInt>(room);
  const int result = deflate(&z, Z_SYNC_FLUSH);
  // The bound holds the whole input with its flush: anything else is a failure.
  if (result != Z_OK || z.avail_in != 0 || z.avail_out == 0) return std::nullopt;
  return std::string(out.get(), room - z.avail_out);
}

// Raw deflate blocks of data[begin, end) that end the stream.
std::optional<std::string> finalStrip(std::span<const std::uint8_t> data, std::size_t begin, std::size_t end) {
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(LIBDEFLATE_LEVEL), libdeflate_free_compressor);
  if (!compressor) return std::nullopt;
  // Room for the worst case, left uninitialised: the output is a small part of it.
  const std::size_t room = libdeflate_deflate_compress_bound(compressor.get(), end - begin);
  const std::unique_ptr<char[]> out(new char[room]);
  const std::size_t written = libdeflate_deflate_compress(compressor.get(), data.data() + begin, end - begin, out.get(), room);
  if (written == 0) return std::nullopt;
  return std::string(out.get(), written);
}

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xff));
}

}  // namespace

std::optional<std::string> zlibInStrips(std::span<const std::uint8_t> data, std::size_t recordBytes, int strips) {
  std::vector<Strip> cut = cutIntoStrips(data.size(), recordBytes, strips);
  runInParallel(static_cast<int>(cut.size()), [&](int part) {
    Strip& strip = cut[static_cast<std::size_t>(part)];
    const bool last = static_cast<std::size_t>(part) + 1 == cut.size();
    strip.deflated = last ? finalStrip(data, strip.begin, strip.end) : zlibStrip(data, strip.begin, strip.end);
    strip.adler = libdeflate_adler32(1, data.data() + strip.begin, strip.end - strip.begin);
  });
  // Header: deflate with a 32 KiB window, fastest level, no preset dictionary.
  std::string out = "\x78\x01";
  std::uint32_t adler = 1;
  for (const Strip& strip : cut) {
    if (!strip.deflated) return std::nullopt;
    out += *strip.deflated;
    adler = static_cast<std::uint32_t>(adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.end - strip.begin)));
  }
  appendBigEndian(out, adler);
  return out;
}

}  // namespace qh
