#include "platform/sim/sim_key_layout.h"

#include <stdexcept>

#include "base/utf8.h"

namespace qh::sim {
namespace {

using nlohmann::json;
using platform::KeyAction;

std::u16string utf16(const std::string& utf8) { return utf16FromUtf8(utf8); }

[[noreturn]] void malformed(const std::string& where, const std::string& what) {
  throw std::invalid_argument("keyboardLayout" + (where.empty() ? "" : "." + where) + ": " + what);
}

// The column of the four states that a modifier key state selects; other bits play no part.
int stateColumn(std::uint32_t modifierKeyState) {
  return ((modifierKeyState & platform::KEY_STATE_SHIFT) ? 1 : 0) +
         ((modifierKeyState & platform::KEY_STATE_OPTION) ? 2 : 0);
}

}  // namespace

SimKeyLayout::SimKeyLayout(const json& definition) {
  if (!definition.is_object()) malformed("", "a layout must be a name or an object");
  if (definition.contains("deadKeys")) readDeadKeys(definition["deadKeys"]);
  if (!definition.contains("keys")) malformed("keys", "missing");
  readKeys(definition["keys"]);
}

void SimKeyLayout::readDeadKeys(const json& deadKeys) {
  if (!deadKeys.is_object()) malformed("deadKeys", "must be an object");
  for (const auto& [name, dead] : deadKeys.items()) {
    const std::string where = "deadKeys." + name;
    if (!dead.is_object() || !dead.contains("alone") || !dead["alone"].is_string())
      malformed(where, "needs \"alone\", a string");
    DeadKey entry{name, utf16(dead["alone"].get<std::string>()), {}};
    const auto& compose = dead.value("compose", json::object());
    if (!compose.is_object()) malformed(where + ".compose", "must be an object");
    for (const auto& [base, result] : compose.items()) {
      if (!result.is_string()) malformed(where + ".compose." + base, "must be a string");
      entry.compose.emplace_back(utf16(base), utf16(result.get<std::string>()));
    }
    deadKeys_.push_back(std::move(entry));
  }
}

void SimKeyLayout::readKeys(const json& keys) {
  if (!keys.is_object()) malformed("keys", "must be an object");
  for (const auto& [code, value] : keys.items()) {
    const std::string where = "keys." + code;
    std::size_t used = 0;
    int keyCode = -1;
    try {
      keyCode = std::stoi(code, &used);
    } catch (const std::exception&) {
    }
    if (used != code.size() || keyCode < 0 || keyCode >= KEY_CODES) malformed(where, "key codes run from 0 to 127");
    auto& row = cells_[static_cast<std::size_t>(keyCode)];
    if (value.is_string()) {
      row.fill(readCell(value, where));  // the same in every state
    } else if (value.is_array() && !value.empty() && value.size() <= STATES) {
      for (std::size_t state = 0; state < value.size(); ++state)
        row[state] = readCell(value[state], where + "[" + std::to_string(state) + "]");
    } else {
      malformed(where, "must be a string or a list of one to four states");
    }
  }
}

SimKeyLayout::Cell SimKeyLayout::readCell(const json& value, const std::string& where) const {
  if (value.is_null()) return {};
  if (value.is_string()) return {utf16(value.get<std::string>()), -1};
  if (value.is_object() && value.contains("dead") && value["dead"].is_string()) {
    const auto name = value["dead"].get<std::string>();
    for (std::size_t i = 0; i < deadKeys_.size(); ++i) {
      if (deadKeys_[i].name == name) return {{}, static_cast<int>(i)};
    }
    malformed(where, "names no entry of deadKeys: " + name);
  }
  malformed(where, "must be a string, null or {\"dead\": name}");
}

std::u16string SimKeyLayout::composed(const DeadKey& dead, const std::u16string& next) const {
  for (const auto& [base, result] : dead.compose) {
    if (base == next) return result;
  }
  return dead.alone + next;
}

std::int32_t SimKeyLayout::translate(std::uint16_t keyCode, KeyAction action, std::uint32_t modifierKeyState,
                                     std::uint32_t /*keyboardType*/, std::uint32_t options,
                                     std::uint32_t& deadKeyState, std::size_t maxLength,
                                     std::u16string& text) const {
  text.clear();
  if (keyCode >= KEY_CODES || deadKeyState > deadKeys_.size()) return platform::TRANSLATE_PARAMETER_ERROR;
  if (action == KeyAction::up) return platform::TRANSLATE_OK;  // releasing a key types nothing
  if (action != KeyAction::down && action != KeyAction::autoKey) return platform::TRANSLATE_PARAMETER_ERROR;

  const Cell& cell = cells_[keyCode][static_cast<std::size_t>(stateColumn(modifierKeyState))];
  std::u16string typed;
  if (cell.dead >= 0) {
    const auto& dead = deadKeys_[static_cast<std::size_t>(cell.dead)];
    if (deadKeyState != 0) {
      typed = deadKeys_[deadKeyState - 1].alone + dead.alone;
      deadKeyState = 0;
    } else if (options & platform::TRANSLATE_NO_DEAD_KEYS) {
      typed = dead.alone;
    } else {
      deadKeyState = static_cast<std::uint32_t>(cell.dead) + 1;
      return platform::TRANSLATE_OK;
    }
  } else if (deadKeyState != 0) {
    typed = composed(deadKeys_[deadKeyState - 1], cell.text);
    deadKeyState = 0;
  } else {
    typed = cell.text;
  }
  if (typed.size() > maxLength) return platform::TRANSLATE_OUTPUT_TOO_SMALL;
  text = std::move(typed);
  return platform::TRANSLATE_OK;
}

namespace {

// A built-in definition with the keys every layout shares added under its own.
json builtInDefinition(const char* definition) {
  json layout = json::parse(definition);
  json keys = json::parse(layoutIndependentKeys());
  keys.update(layout["keys"]);
  layout["keys"] = std::move(keys);
  return layout;
}

}  // namespace

const SimKeyLayout* builtInLayout(const std::string& name) {
  // Parsed once per process: the built-in definitions never change.
  static const SimKeyLayout us(builtInDefinition(usLayoutDefinition()));
  static const SimKeyLayout german(builtInDefinition(germanLayoutDefinition()));
  if (name == "us") return &us;
  if (name == "de") return &german;
  return nullptr;
}

}  // namespace qh::sim
