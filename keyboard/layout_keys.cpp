#include "keyboard/layout_keys.h"

#include "keyboard/characters.h"
#include "platform/modifiers.h"

namespace qh {
namespace {

struct TranslationState {
  std::uint32_t modifierKeyState;
  std::uint64_t flags;
};

// In this order: a character a key types without modifiers wins over Shift, Shift over
// Option, Option over Shift+Option.
constexpr TranslationState TRANSLATION_STATES[] = {
    {0, 0},
    {platform::KEY_STATE_SHIFT, SHIFT},
    {platform::KEY_STATE_OPTION, ALT},
    {platform::KEY_STATE_SHIFT | platform::KEY_STATE_OPTION, SHIFT | ALT},
};

constexpr std::uint16_t KEY_CODES = 128;
constexpr std::size_t MAX_TRANSLATED_UNITS = 8;

}  // namespace

void LayoutKeys::addIfAbsent(const std::u16string& typed, KeyEntry entry) {
  entries_.try_emplace(canonicalForm(typed), entry);
}

std::optional<KeyEntry> LayoutKeys::find(const std::u16string& character) const {
  const auto it = entries_.find(canonicalForm(character));
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

LayoutKeys buildLayoutKeys(const platform::UnicodeKeyLayout* layout, std::uint32_t keyboardType) {
  LayoutKeys keys;
  if (!layout) return keys;
  std::u16string typed;
  for (const auto& state : TRANSLATION_STATES) {
    for (std::uint16_t keyCode = 0; keyCode < KEY_CODES; ++keyCode) {
      std::uint32_t deadKeyState = 0;  // every key on its own, never after a dead key
      const auto status = layout->translate(keyCode, platform::KeyAction::down, state.modifierKeyState,
                                            keyboardType, 0, deadKeyState, MAX_TRANSLATED_UNITS, typed);
      if (status != platform::TRANSLATE_OK || deadKeyState != 0 || typed.empty()) continue;
      keys.addIfAbsent(typed, {keyCode, state.flags});
    }
  }
  return keys;
}

LayoutKeys currentLayoutKeys() {
  auto& layouts = platform::keyboardLayout();
  const auto layout = layouts.currentUnicodeLayout();
  return buildLayoutKeys(layout.get(), layouts.keyboardType());
}

}  // namespace qh
