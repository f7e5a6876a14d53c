#include "keyboard/key_mapping.h"

#include <utility>

#include "keyboard/characters.h"
#include "platform/modifiers.h"

namespace qh {
namespace {

constexpr std::pair<std::string_view, std::uint64_t> MODIFIER_NAMES[] = {
    {"command down", CMD},
    {"shift down", SHIFT},
    {"option down", ALT},
    {"control down", CTRL},
};

// The flags the names stand for; absent when one of them is unknown.
std::optional<std::uint64_t> modifierFlags(const std::optional<std::vector<std::string>>& names) {
  std::uint64_t flags = 0;
  for (const auto& name : names.value_or(std::vector<std::string>{})) {
    bool known = false;
    for (const auto& [modifier, flag] : MODIFIER_NAMES) {
      if (name == modifier) {  // whole strings: an embedded NUL makes a different name
        flags |= flag;
        known = true;
      }
    }
    if (!known) return std::nullopt;
  }
  return flags;
}

}  // namespace

RequestKind requestKind(const Input& input) {
  if (input.type == "type" && input.text) {
    const auto units = toUtf16(*input.text).size();
    if (units >= 1 && units <= MAX_TEXT_UNITS) return RequestKind::type;
  }
  if (input.type == "key") return RequestKind::key;
  return RequestKind::neither;
}

Stroke strokeForCharacter(const std::u16string& character, const LayoutKeys& keys) {
  if (character == u"\n" || character == u"\r\n") return {RETURN_KEY, std::nullopt, 0};
  if (character == u"\t") return {TAB_KEY, std::nullopt, 0};
  if (const auto entry = keys.find(character)) return {entry->keyCode, std::nullopt, entry->flags};
  return {TEXT_CARRIER_KEY, character, 0};
}

std::variant<Stroke, std::string_view> strokeForKeyRequest(const Input& input, const LayoutKeys& keys) {
  const auto modifiers = modifierFlags(input.modifierNames);
  if (!modifiers) return UNKNOWN_MODIFIER;
  if (input.keyCode) return Stroke{*input.keyCode, std::nullopt, *modifiers};
  if (!input.key) return CHOOSE_KEY_OR_KEY_CODE;
  const auto key = toUtf16(*input.key);
  if (characters(key).size() != 1) return CHOOSE_KEY_OR_KEY_CODE;
  auto entry = keys.find(key);
  if (!entry) entry = keys.find(fullLowercase(key));
  if (entry) return Stroke{entry->keyCode, std::nullopt, entry->flags | *modifiers};
  if (*modifiers == 0) return Stroke{TEXT_CARRIER_KEY, key, 0};
  return SHORTCUT_UNAVAILABLE;
}

}  // namespace qh
