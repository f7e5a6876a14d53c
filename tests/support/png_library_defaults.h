#pragma once
// PNG encoding by libpng with all its default settings: the yardstick the capture's own
// encoder is measured against for size, in tests and benchmarks only.
#include <optional>
#include <string>

#include "base/image.h"

namespace qh {

// The PNG file bytes of `image` (RGB when every pixel is opaque, else RGBA) as libpng writes
// them by default. Absent when the image is empty or inconsistent, or the encoder fails.
std::optional<std::string> encodePngWithLibraryDefaults(const Image& image);

}  // namespace qh
