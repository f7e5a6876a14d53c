#pragma once
// How a request becomes key strokes: a "type" request gives one stroke per character of
// its text, a "key" request exactly one stroke, or a failure before anything is posted.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "keyboard/keyboard_request.h"
#include "keyboard/layout_keys.h"

namespace qh {

// One key press and release: the key, the text the events carry in place of what the key
// would type, and the modifier flags they carry (exactly these, no others).
struct Stroke {
  std::uint16_t keyCode = 0;
  std::optional<std::u16string> text;
  std::uint64_t flags = 0;
  bool operator==(const Stroke&) const = default;
};

inline constexpr std::uint16_t RETURN_KEY = 36;
inline constexpr std::uint16_t TAB_KEY = 48;
// Carries a character that no key types, as the events' text.
inline constexpr std::uint16_t TEXT_CARRIER_KEY = 0;
// The longest text a "type" request may hold, in UTF-16 code units.
inline constexpr std::size_t MAX_TEXT_UNITS = 5000;

inline constexpr std::string_view CHOOSE_TYPE_OR_KEY = "Choose type or key input.";
inline constexpr std::string_view UNKNOWN_MODIFIER = "Unknown keyboard modifier.";
inline constexpr std::string_view CHOOSE_KEY_OR_KEY_CODE = "Choose a key or key code.";
inline constexpr std::string_view SHORTCUT_UNAVAILABLE = "That shortcut key is unavailable in the current keyboard layout.";

enum class RequestKind { type, key, neither };

// "type" with a text of 1…5000 UTF-16 units is a "type" request; else "key" is a "key"
// request; anything else is neither.
RequestKind requestKind(const Input& input);

// The stroke for one character of a "type" request; it never fails.
Stroke strokeForCharacter(const std::u16string& character, const LayoutKeys& keys);

// The one stroke of a "key" request, or the failure message.
std::variant<Stroke, std::string_view> strokeForKeyRequest(const Input& input, const LayoutKeys& keys);

}  // namespace qh
