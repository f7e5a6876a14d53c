#pragma once
// Reading PNG files named in the desktop file (window content).
#include <optional>
#include <string>

#include "base/image.h"

namespace qh::sim {

// The file's pixels as 8-bit RGBA; absent when it cannot be read as PNG.
std::optional<Image> readPngFile(const std::string& path);

}  // namespace qh::sim
