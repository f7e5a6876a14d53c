#pragma once
// The keyboard tool's request: type text, or press one key with modifiers, in the app the
// person approved. Decoded strictly: a breach anywhere rejects the whole request.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qh {

struct Input {
  std::string type;            // "type" or "key"; anything else fails when the request is mapped
  std::string targetBundleId;  // the approved app
  std::optional<std::string> text;
  std::optional<std::string> key;  // the one character the key types
  std::optional<std::uint16_t> keyCode;
  std::optional<std::vector<std::string>> modifierNames;  // "using"
  bool background = false;
  bool operator==(const Input&) const = default;
};

// The request in standard input's bytes; absent when they are not one JSON object of this
// shape ("type" and "targetBundleId" strings, the others of their type where not null).
std::optional<Input> decodeInput(std::string_view body);

}  // namespace qh
