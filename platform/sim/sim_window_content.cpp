#include "platform/sim/sim_window_content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "imaging/image_scale.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_interface_pattern.h"
#include "platform/sim/sim_png_file.h"
#include "platform/sim/sim_values.h"

namespace qh::sim {
namespace {

// A generated picture is drawn at the window's size in points, within these bounds.
constexpr int LARGEST_DRAWN_EDGE = 8192;

std::optional<Image> filled(const std::string& colour, int width, int height) {
  unsigned r, g, b;
  char end;
  if (colour.size() != 7 || std::sscanf(colour.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &end) != 3) return std::nullopt;
  Image image = Image::blank(width, height);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = static_cast<std::uint8_t>(r);
    image.rgba[i + 1] = static_cast<std::uint8_t>(g);
    image.rgba[i + 2] = static_cast<std::uint8_t>(b);
    image.rgba[i + 3] = 255;
  }
  return image;
}

Image fitted(Image picture, int width, int height) {
  if (picture.width == width && picture.height == height) return picture;
  return scaleByArea(picture, width, height);
}

// The window's size in points, as whole pixels the generated picture is drawn at.
int drawnEdge(const nlohmann::json& window, const char* key, int requested) {
  const auto& length = valueAt(window, {"bounds", key});
  const double points = length.is_number() ? length.get<double>() : requested;
  if (!(points >= requested)) return requested;
  return static_cast<int>(std::min<double>(std::round(points), LARGEST_DRAWN_EDGE));
}

}  // namespace

std::optional<Image> renderWindowContent(const nlohmann::json& window, int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const auto& content = valueAt(window, {"content"});
  if (content.is_null()) return filled("#ffffff", width, height);
  if (const auto colour = stringAt(content, {"fill"})) return filled(*colour, width, height);
  if (const auto file = stringAt(content, {"png"})) {
    auto picture = readPngFile(desktop().resolvePath(*file));
    if (!picture) return std::nullopt;
    return fitted(std::move(*picture), width, height);
  }
  if (stringAt(content, {"pattern"}) == "interface") {
    const int drawnWidth = std::max(drawnEdge(window, "width", width), width);
    const int drawnHeight = std::max(drawnEdge(window, "height", height), height);
    return interfacePatternScaled(drawnWidth, drawnHeight, width, height);
  }
  return std::nullopt;
}

}  // namespace qh::sim
