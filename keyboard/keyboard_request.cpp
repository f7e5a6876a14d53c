#include "keyboard/keyboard_request.h"

#include "base/strict_json.h"

namespace qh {

std::optional<Input> decodeInput(std::string_view body) {
  const auto value = parseJson(body);
  if (!value) return std::nullopt;
  StrictObject fields(*value);
  Input input;
  input.type = fields.requiredString("type");
  input.targetBundleId = fields.requiredString("targetBundleId");
  input.text = fields.optionalString("text");
  input.key = fields.optionalString("key");
  if (const auto code = fields.optionalInteger("keyCode", 0, 65535)) input.keyCode = static_cast<std::uint16_t>(*code);
  input.modifierNames = fields.optionalStringArray("using");
  input.background = fields.optionalBool("background").value_or(false);
  if (!fields.ok()) return std::nullopt;
  return input;
}

}  // namespace qh
