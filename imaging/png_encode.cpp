#include "imaging/png_encode.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "base/parallel_parts.h"
#include "imaging/png_row_filter.h"
#include "imaging/zlib_strips.h"

namespace qh {
namespace {

// Below this much pixel data a second thread costs more than it saves.
constexpr long SMALLEST_PART_BYTES = 256 * 1024;
// A chunk's length field allows up to 2^31 − 1 bytes; image data is spread over chunks of this size.
constexpr std::size_t LARGEST_CHUNK = std::size_t{1} << 30;

bool consistent(const Image& image) {
  return image.width > 0 && image.height > 0 &&
         image.rgba.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

// Whether every alpha byte is 255, two pixels at a time.
bool opaque(const Image& image) {
  constexpr std::uint64_t ALPHAS = 0xff000000ff000000ull;  // little-endian RGBA RGBA
  const std::uint8_t* data = image.rgba.data();
  const std::size_t size = image.rgba.size();
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t pixels;
    std::memcpy(&pixels, data + i, sizeof pixels);
    if ((pixels & ALPHAS) != ALPHAS) return false;
  }
  return i == size || data[i + 3] == 255;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xff));
}

void appendChunk(std::string& out, std::string_view type, std::string_view data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.append(type);
  out.append(data);
  appendBigEndian(out, libdeflate_crc32(0, out.data() + typeAt, out.size() - typeAt));
}

std::string header(int width, int height, bool rgb) {
  std::string ihdr;
  appendBigEndian(ihdr, static_cast<std::uint32_t>(width));
  appendBigEndian(ihdr, static_cast<std::uint32_t>(height));
  // 8 bits per channel, colour type 2 (RGB) or 6 (RGBA), deflate, adaptive filters, no interlace.
  ihdr += {8, static_cast<char>(rgb ? 2 : 6), 0, 0, 0};
  return ihdr;
}

// One image row as the file stores it: RGB drops the alpha byte. Each pixel is copied
// whole and the next one overwrites its alpha, so `buffer` holds one byte more than the row.
const std::uint8_t* storedRow(const PictureRows& image, int y, bool rgb, std::vector<std::uint8_t>& buffer) {
  const std::uint8_t* rgba = image.row(y);
  if (!rgb) return rgba;
  std::uint8_t* out = buffer.data();
  for (int x = 0; x < image.width; ++x, rgba += 4, out += 3) std::memcpy(out, rgba, 4);
  return buffer.data();
}

PictureRows rowsOf(const Image& image) { return {image.rgba.data(), image.width, image.height}; }

}  // namespace

std::size_t storedRowBytes(int width, bool rgb) { return static_cast<std::size_t>(width) * (rgb ? 3 : 4) + 1; }

// Filtered a few rows at a time, as the compressor asks for them, into its own small
// buffer, so the filtered image never exists whole. Row y needs only rows y and y − 1, so
// any run of rows can be filtered on its own.
void filterPngRows(const PictureRows& image, bool rgb, int first, int end, std::uint8_t* out) {
  const int bpp = rgb ? 3 : 4;
  const std::size_t length = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(bpp);
  std::vector<std::uint8_t> current(length + 1), above(length + 1);
  const std::uint8_t* previous = first > 0 ? storedRow(image, first - 1, rgb, above) : nullptr;
  for (int y = first; y < end; ++y, out += length + 1) {
    const std::uint8_t* row = storedRow(image, y, rgb, current);
    filterRow(row, previous, length, bpp, out);
    if (rgb) std::swap(current, above);  // the packed row becomes the row above
    previous = rgb ? above.data() : row;
  }
}

std::string pngFile(int width, int height, bool rgb, std::string_view compressed) {
  std::string out = "\x89PNG\r\n\x1a\n";
  appendChunk(out, "IHDR", header(width, height, rgb));
  for (std::size_t at = 0; at < compressed.size(); at += LARGEST_CHUNK) {
    appendChunk(out, "IDAT", compressed.substr(at, LARGEST_CHUNK));
  }
  appendChunk(out, "IEND", {});
  return out;
}

std::optional<std::string> encodePngInParts(const Image& image, int parts) {
  if (!consistent(image)) return std::nullopt;
  parts = std::max(1, std::min(parts, image.height));
  const bool rgb = opaque(image);
  const std::size_t rowBytes = storedRowBytes(image.width, rgb);
  const auto compressed = zlibInStrips(
      rowBytes * static_cast<std::size_t>(image.height), rowBytes, parts,
      [&](std::size_t first, std::size_t end, std::uint8_t* out) {
        filterPngRows(rowsOf(image), rgb, static_cast<int>(first), static_cast<int>(end), out);
      });
  if (!compressed) return std::nullopt;
  return pngFile(image.width, image.height, rgb, *compressed);
}

std::optional<std::string> encodePng(const Image& image) {
  if (!consistent(image)) return std::nullopt;
  return encodePngInParts(image, partsFor(static_cast<long>(image.rgba.size()), SMALLEST_PART_BYTES));
}

}  // namespace qh
