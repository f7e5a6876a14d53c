#include "pointer/pointer_request.h"

#include <limits>

#include "base/strict_json.h"

namespace qh {
namespace {

constexpr std::int64_t INT32_LOW = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t INT32_HIGH = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t UINT32_HIGH = std::numeric_limits<std::uint32_t>::max();

PointerBounds readBounds(StrictObject bounds, bool& ok) {
  PointerBounds b;
  b.x = bounds.requiredNumber("x");
  b.y = bounds.requiredNumber("y");
  b.width = bounds.requiredNumber("width");
  b.height = bounds.requiredNumber("height");
  ok = bounds.ok();
  return b;
}

std::optional<std::int32_t> narrowInt32(std::optional<std::int64_t> value) {
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);  // already checked to lie in the 32-bit range
}

}  // namespace

std::optional<PointerInput> decodePointerInput(std::string_view text) {
  const auto document = parseJson(text);
  if (!document) return std::nullopt;
  StrictObject object(*document);
  PointerInput input;
  input.type = object.requiredString("type");
  input.targetBundleId = object.requiredString("targetBundleId");
  input.targetPid = static_cast<std::int32_t>(object.requiredInteger("targetPid", INT32_LOW, INT32_HIGH));
  input.windowId = static_cast<std::uint32_t>(object.requiredInteger("windowId", 0, UINT32_HIGH));
  bool boundsOk = false;
  input.windowBounds = readBounds(object.requiredObject("windowBounds"), boundsOk);
  input.x = object.requiredNumber("x");
  input.y = object.requiredNumber("y");
  input.x2 = object.optionalNumber("x2");
  input.y2 = object.optionalNumber("y2");
  input.button = object.optionalString("button");
  input.doubleClick = object.optionalBool("double") == true;
  input.dx = narrowInt32(object.optionalInteger("dx", INT32_LOW, INT32_HIGH));
  input.dy = narrowInt32(object.optionalInteger("dy", INT32_LOW, INT32_HIGH));
  input.background = object.optionalBool("background") == true;
  if (!object.ok() || !boundsOk) return std::nullopt;
  return input;
}

}  // namespace qh
