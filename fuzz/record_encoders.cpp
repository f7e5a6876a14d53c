#include "fuzz/record_encoders.h"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "base/json_text.h"

namespace qh::fuzz {
namespace {

using nlohmann::json;

json bounds(double x, double y, double width, double height) {
  return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

template <typename T>
void putOptional(json& object, const char* key, const std::optional<T>& value) {
  if (value) object[key] = *value;
}

// Every decoded string is valid UTF-8 and every number finite, so the text always exists.
std::string text(const json& value) {
  const auto written = jsonText(value);
  require(written.has_value(), "a decoded record has no JSON text");
  return written.value_or("");
}

}  // namespace

std::string encodeCapture(const Capture& c) {
  json object = {{"display", bounds(c.display.x, c.display.y, c.display.width, c.display.height)},
                 {"bundleId", c.bundleId},
                 {"maxEdge", c.maxEdge}};
  if (c.background) object["background"] = true;
  return text(object);
}

std::string encodePoint(const ScreenPoint& p) {
  return text({{"x", static_cast<double>(p.x)}, {"y", static_cast<double>(p.y)}});
}

std::string encodePointerInput(const PointerInput& p) {
  const PointerBounds& b = p.windowBounds;
  json object = {{"type", p.type},
                 {"targetBundleId", p.targetBundleId},
                 {"targetPid", p.targetPid},
                 {"windowId", p.windowId},
                 {"windowBounds", bounds(b.x, b.y, b.width, b.height)},
                 {"x", p.x},
                 {"y", p.y}};
  putOptional(object, "x2", p.x2);
  putOptional(object, "y2", p.y2);
  putOptional(object, "button", p.button);
  if (p.doubleClick) object["double"] = true;
  putOptional(object, "dx", p.dx);
  putOptional(object, "dy", p.dy);
  if (p.background) object["background"] = true;
  return text(object);
}

std::string encodeInput(const Input& i) {
  json object = {{"type", i.type}, {"targetBundleId", i.targetBundleId}};
  putOptional(object, "text", i.text);
  putOptional(object, "key", i.key);
  putOptional(object, "keyCode", i.keyCode);
  putOptional(object, "using", i.modifierNames);
  if (i.background) object["background"] = true;
  return text(object);
}

std::string encodeOverlayUpdate(const PointerOverlayUpdate& u) {
  json object = {{"type", u.type}};
  putOptional(object, "x", u.x);
  putOptional(object, "y", u.y);
  return text(object);
}

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "round trip broken: %s\n", what);
  std::abort();
}

}  // namespace qh::fuzz
