#include "capture/png_encode.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace qh {
namespace {

bool opaque(const Image& image) {
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
    if (image.rgba[i] != 255) return false;
  }
  return true;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void noFlush(png_structp) {}

// A fast deflate level with the "up" filter: interface rows repeat the row above far more
// often than not, so "up" turns them into runs of zeros that the fast levels pack tightly,
// at a fraction of the cost of trying every filter on every row. Level 3 is the last of
// the fast levels and searches longer for matches than 1, at about the same speed.
void chooseFastSettings(png_structp png) {
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_buffer_size(png, 256 * 1024);
}

// libpng reports errors by longjmp; nothing with a destructor may live between setjmp and
// the calls that can jump, so this stays a plain function over C values.
bool write(png_structp png, png_infop info, const Image& image, PngEffort effort,
           const std::vector<png_const_bytep>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (effort == PngEffort::fast) chooseFastSettings(png);
  const bool rgb = opaque(image);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (rgb) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the alpha byte as it writes
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(rows.size()));
  png_write_end(png, info);
  return true;
}

}  // namespace

std::optional<std::string> encodePng(const Image& image, PngEffort effort) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return std::nullopt;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  std::string out;
  out.reserve(image.rgba.size() / 8);
  std::vector<png_const_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) rows[static_cast<std::size_t>(y)] = image.row(y);
  bool written = false;
  if (info) {
    png_set_write_fn(png, &out, appendBytes, noFlush);
    written = write(png, info, image, effort, rows);
  }
  png_destroy_write_struct(&png, &info);
  if (!written) return std::nullopt;
  return out;
}

}  // namespace qh
