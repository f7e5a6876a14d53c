#pragma once
// A keyboard layout of the simulated desktop, read from its JSON definition (the built-in
// ones and inline layouts of a desktop file share the format; docs/simulated-desktop.md).
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/keyboard_layout.h"

namespace qh::sim {

class SimKeyLayout final : public platform::UnicodeKeyLayout {
 public:
  // Reads a definition; throws std::invalid_argument naming the offending entry.
  explicit SimKeyLayout(const nlohmann::json& definition);

  std::int32_t translate(std::uint16_t keyCode, platform::KeyAction action, std::uint32_t modifierKeyState,
                         std::uint32_t keyboardType, std::uint32_t options, std::uint32_t& deadKeyState,
                         std::size_t maxLength, std::u16string& text) const override;

 private:
  static constexpr int KEY_CODES = 128;
  static constexpr int STATES = 4;  // none, Shift, Option, Shift+Option

  // What one key does in one state: types `text` (possibly nothing), or is dead key `dead`.
  struct Cell {
    std::u16string text;
    int dead = -1;  // index into deadKeys_
  };
  struct DeadKey {
    std::string name;
    std::u16string alone;  // typed by the dead key followed by a key it does not combine with
    std::vector<std::pair<std::u16string, std::u16string>> compose;
  };

  void readDeadKeys(const nlohmann::json& deadKeys);
  void readKeys(const nlohmann::json& keys);
  Cell readCell(const nlohmann::json& value, const std::string& where) const;
  std::u16string composed(const DeadKey& dead, const std::u16string& next) const;

  std::array<std::array<Cell, STATES>, KEY_CODES> cells_{};
  std::vector<DeadKey> deadKeys_;
};

// The built-in layouts by name ("us", "de"); null for an unknown name.
const SimKeyLayout* builtInLayout(const std::string& name);

// The JSON definitions of the built-in layouts, each kept in its own file.
// Each names only the keys that differ between layouts; layoutIndependentKeys() holds the
// rest.
const char* usLayoutDefinition();
const char* germanLayoutDefinition();
const char* layoutIndependentKeys();

}  // namespace qh::sim
