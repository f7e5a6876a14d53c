#pragma once
// Which key of the current keyboard layout types a given character, and with which
// modifiers. Built afresh for every foreground request from the layout's own key
// translation, so it follows whatever layout the person has selected at that moment.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/keyboard_layout.h"

namespace qh {

struct KeyEntry {
  std::uint16_t keyCode = 0;
  std::uint64_t flags = 0;  // event flags: SHIFT, ALT or both
  bool operator==(const KeyEntry&) const = default;
};

// What keys type, keyed by canonical form so that a precomposed character and its
// decomposed spelling find the same key.
class LayoutKeys {
 public:
  // Enters `typed` unless an equivalent string is already there: the first hit wins.
  void addIfAbsent(const std::u16string& typed, KeyEntry entry);
  std::optional<KeyEntry> find(const std::u16string& character) const;
  std::size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<std::u16string, KeyEntry> entries_;
};

// Translates key codes 0…127 under no modifier, Shift, Option and Shift+Option, in that
// order; dead keys, failed translations and keys that type nothing are left out. A layout
// without Unicode key data (null) gives an empty table.
LayoutKeys buildLayoutKeys(const platform::UnicodeKeyLayout* layout, std::uint32_t keyboardType);

// The table of the layout selected now.
LayoutKeys currentLayoutKeys();

}  // namespace qh
