#pragma once
// PNG encoding of captured windows, tuned for pictures of interfaces: large flat areas,
// sharp edges and text, where a fast deflate level loses little size.
#include <optional>
#include <string>

#include "platform/image.h"

namespace qh {

// How hard the encoder works. `fast` is what captures use; `libraryDefaults` keeps the
// library's own choices and serves as a yardstick for size.
enum class PngEffort { fast, libraryDefaults };

// The PNG file bytes of `image`: RGB when every pixel is opaque, else RGBA, 8 bits per
// channel. Absent when the image is empty or the encoder fails.
std::optional<std::string> encodePng(const Image& image, PngEffort effort = PngEffort::fast);

}  // namespace qh
