#pragma once
// Reading the images the capture tool returns, and writing small PNG fixtures.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qh::test {

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  // The pixel as "#rrggbb" (alpha left out).
  std::string colourAt(int x, int y) const;
};

// Standard base64 (with padding) back to bytes; absent on any character outside the
// alphabet, line breaks included.
std::optional<std::string> base64Decode(const std::string& text);

// A PNG file's pixels as RGBA; absent when the bytes are not a PNG.
std::optional<Pixels> decodePng(const std::string& bytes);

// Writes `pixels` as a PNG file.
bool writePng(const std::string& path, const Pixels& pixels);

}  // namespace qh::test
