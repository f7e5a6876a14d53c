#pragma once
// Compact JSON text of a line value, in the form the host reads: no spaces, every forward
// slash escaped as \/, non-ASCII text as UTF-8. Values that have no faithful JSON text
// (invalid UTF-8 in a string or key, a non-finite number, binary data) give no text at all.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qh {

std::optional<std::string> jsonText(const nlohmann::json& value);

// Whether `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUtf8(std::string_view text);

}  // namespace qh
