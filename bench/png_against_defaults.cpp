// The size of a PNG file against what libpng's default settings make of the same pixels:
//   png_against_defaults FILE.png
// prints "<width>x<height> <bytes> <bytes by libpng's defaults> <ratio>". The capture
// benchmarks (bench/capture_cases.sh, bench/x11_capture_cases.sh) run it on the tool's PNG.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/png_library_defaults.h"
#include "tests/support/png_test_pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: png_against_defaults FILE.png\n");
    return 64;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const auto decoded = qh::decode(bytes);
  if (!decoded) {
    std::fprintf(stderr, "png_against_defaults: %s is not a PNG\n", argv[1]);
    return 1;
  }
  qh::Image image{static_cast<int>(decoded->width), static_cast<int>(decoded->height), {}};
  image.rgba.assign(decoded->rgba.begin(), decoded->rgba.end());
  const auto defaults = qh::encodePngWithLibraryDefaults(image);
  if (!defaults) return 1;
  std::printf("%dx%d %zu %zu %.3f\n", image.width, image.height, bytes.size(), defaults->size(),
              static_cast<double>(bytes.size()) / static_cast<double>(defaults->size()));
  return 0;
}
