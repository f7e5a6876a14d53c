#pragma once
// PNG encoding of captured windows, tuned for pictures of interfaces: large flat areas,
// sharp edges and text, where a fast deflate level loses little size.
#include <optional>
#include <string>

#include "platform/image.h"

namespace qh {

// How hard the encoder works. `fast` is what captures use; `libraryDefaults` is libpng with
// its own choices, a yardstick for size.
enum class PngEffort { fast, libraryDefaults };

// The PNG file bytes of `image`: RGB when every pixel is opaque, else RGBA, 8 bits per
// channel. Absent when the image is empty or inconsistent, or the encoder fails.
std::optional<std::string> encodePng(const Image& image, PngEffort effort = PngEffort::fast);

// The fast encoding with its work split into `parts` runs of rows done at the same time
// (fewer when the image has fewer rows). encodePng chooses the parts from the machine's
// cores and the image's size; any split gives a valid file of the same pixels.
std::optional<std::string> encodePngInParts(const Image& image, int parts);

}  // namespace qh
