#pragma once
// The keyboard layout the person has selected: its Unicode key data and the translation of
// one key press into what it types, with dead keys carried from one press to the next.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qh::platform {

// What the key does in the translated event.
enum class KeyAction : std::uint16_t { down = 0, up = 1, autoKey = 2, display = 3 };

// Modifier key states the translation takes: the classic event-modifier bits shifted right
// by 8. Other bits (Command 1, Caps Lock 4, Control 16) may be combined with these.
inline constexpr std::uint32_t KEY_STATE_SHIFT = 2;
inline constexpr std::uint32_t KEY_STATE_OPTION = 8;

// Translate option: a dead key types its accent at once instead of waiting for the next key.
inline constexpr std::uint32_t TRANSLATE_NO_DEAD_KEYS = 1;

// Error numbers of the translation.
inline constexpr std::int32_t TRANSLATE_OK = 0;
inline constexpr std::int32_t TRANSLATE_PARAMETER_ERROR = -50;
inline constexpr std::int32_t TRANSLATE_OUTPUT_TOO_SMALL = -25340;

class UnicodeKeyLayout {
 public:
  virtual ~UnicodeKeyLayout() = default;
  // Translates one key event into the UTF-16 text it types. `deadKeyState` carries a
  // pending dead key in and out: a dead key types nothing and leaves it non-zero; the
  // next key consumes it. At most `maxLength` units come out; on an error `text` is empty.
  virtual std::int32_t translate(std::uint16_t keyCode, KeyAction action, std::uint32_t modifierKeyState,
                                 std::uint32_t keyboardType, std::uint32_t options,
                                 std::uint32_t& deadKeyState, std::size_t maxLength,
                                 std::u16string& text) const = 0;
};

class KeyboardLayout {
 public:
  virtual ~KeyboardLayout() = default;
  // The current layout's Unicode key data; null when the layout has none.
  virtual std::shared_ptr<const UnicodeKeyLayout> currentUnicodeLayout() = 0;
  // The type of the physical keyboard, as the translation takes it.
  virtual std::uint32_t keyboardType() = 0;
};

KeyboardLayout& keyboardLayout();

}  // namespace qh::platform
