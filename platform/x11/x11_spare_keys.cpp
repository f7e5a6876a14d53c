#include "platform/x11/x11_spare_keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "base/sleep_fully.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_input_libraries.h"

namespace qh::platform::x11 {
namespace {

// An app reads a changed keymap when it handles the change notice, from the server as it
// is by then: a key it handles after the next change types that change's character.
// 50 ms covered a loaded window manager and xterm.
constexpr unsigned SETTLE_MICROSECONDS = 50'000;

// The mappings alive now, restored should the process end through exit() while they live.
std::vector<SpareKeyMapping*>& liveMappings() {
  // Never destroyed: the exit hook may run after static objects are gone.
  static auto* const live = new std::vector<SpareKeyMapping*>;
  return *live;
}

void restoreLiveMappings() {
  for (auto* mapping : liveMappings()) mapping->restore();
}

void track(SpareKeyMapping* mapping) {
  static const bool registered = std::atexit(restoreLiveMappings) == 0;
  (void)registered;
  liveMappings().push_back(mapping);
}

void untrack(SpareKeyMapping* mapping) {
  auto& live = liveMappings();
  live.erase(std::remove(live.begin(), live.end(), mapping), live.end());
}

// A code point a key can carry: not a surrogate, within Unicode, with a keysym. None
// without libxkbcommon, which names the keysyms.
bool isCharacter(char32_t c) {
  const auto* xkb = xkbCommon();
  return xkb && (c < 0xd800 || c > 0xdfff) && c <= 0x10ffff && xkb->utf32ToKeysym(c) != NoSymbol;
}

// Runs of consecutive keycodes in an ordered set.
std::vector<SpareRun> runsOf(const std::set<KeyCode>& keycodes) {
  std::vector<SpareRun> runs;
  for (const auto keycode : keycodes) {
    if (!runs.empty() && runs.back().first + runs.back().count == keycode) ++runs.back().count;
    else runs.push_back({keycode, 1});
  }
  return runs;
}

}  // namespace

std::vector<SpareRun> spareRuns(const KeySym* keysyms, int firstKeycode, int keycodes, int keysymsPerKeycode) {
  std::set<KeyCode> spare;
  for (int key = 0; key < keycodes; ++key) {
    const KeySym* own = keysyms + key * keysymsPerKeycode;
    if (std::all_of(own, own + keysymsPerKeycode, [](KeySym keysym) { return keysym == NoSymbol; }))
      spare.insert(static_cast<KeyCode>(firstKeycode + key));
  }
  return runsOf(spare);
}

std::map<char32_t, KeyAtLevel> placeOnKeys(const std::u32string& characters, const std::vector<KeyCode>& keycodes,
                                           int levels) {
  std::map<char32_t, KeyAtLevel> placed;
  const auto perKey = static_cast<std::size_t>(levels < 2 ? 1 : 2);
  for (std::size_t i = 0; i < characters.size() && i / perKey < keycodes.size(); ++i)
    placed[characters[i]] = {keycodes[i / perKey], i % perKey == 1};
  return placed;
}

std::vector<KeyCode> keycodesFor(const std::vector<SpareRun>& spare, std::size_t keys,
                                 const std::set<KeyCode>& used) {
  std::vector<KeyCode> fresh, reused;
  for (const auto& run : spare) {
    for (int i = 0; i < run.count; ++i) {
      const auto keycode = static_cast<KeyCode>(run.first + i);
      (used.count(keycode) ? reused : fresh).push_back(keycode);
    }
  }
  fresh.insert(fresh.end(), reused.begin(), reused.end());
  if (fresh.size() > keys) fresh.resize(keys);
  return fresh;
}

std::vector<std::u32string> batchesInTypingOrder(const std::u32string& text, std::size_t capacity) {
  std::vector<std::u32string> batches;
  if (capacity == 0) return batches;
  std::u32string batch;
  for (const auto character : text) {
    if (batch.find(character) != std::u32string::npos) continue;
    if (batch.size() == capacity) batches.push_back(std::exchange(batch, {}));
    batch.push_back(character);
  }
  if (!batch.empty()) batches.push_back(std::move(batch));
  return batches;
}

SpareKeyMapping::SpareKeyMapping(Display* display) : display_(display) {
  int minKeycode = 0, maxKeycode = 0;
  XDisplayKeycodes(display_, &minKeycode, &maxKeycode);
  const int keycodes = maxKeycode - minKeycode + 1;
  int perKeycode = 0;
  KeySym* keysyms = XGetKeyboardMapping(display_, static_cast<KeyCode>(minKeycode), keycodes, &perKeycode);
  if (keysyms) {
    spare_ = spareRuns(keysyms, minKeycode, keycodes, perKeycode);
    XFree(keysyms);
  }
  // The typist holds Shift_L for a second level, as for a stroke's own Shift.
  levels_ = XKeysymToKeycode(display_, XK_Shift_L) ? 2 : 1;
  track(this);
}

SpareKeyMapping::~SpareKeyMapping() {
  restore();
  untrack(this);
}

std::size_t SpareKeyMapping::capacity() const {
  std::size_t total = 0;
  for (const auto& run : spare_) total += static_cast<std::size_t>(run.count);
  return total * static_cast<std::size_t>(levels_);
}

void SpareKeyMapping::settle() {
  XSync(display_, False);
  sleepFully(SETTLE_MICROSECONDS);
}

std::map<char32_t, KeyAtLevel> SpareKeyMapping::map(const std::u32string& characters) {
  lastChanges_ = 0;
  std::u32string distinct;
  for (const auto character : characters) {
    if (distinct.find(character) == std::u32string::npos) distinct.push_back(character);
  }
  if (distinct.empty() || distinct.size() > capacity()) return {};
  if (!std::all_of(distinct.begin(), distinct.end(), isCharacter)) return {};
  const auto perKey = static_cast<std::size_t>(levels_);
  const auto chosen = keycodesFor(spare_, (distinct.size() + perKey - 1) / perKey, written_);
  // Writing over a key an earlier batch typed with: its character must have been read.
  if (std::any_of(chosen.begin(), chosen.end(), [&](KeyCode keycode) { return written_.count(keycode) > 0; })) settle();

  const auto placed = placeOnKeys(distinct, chosen, levels_);
  std::map<KeyCode, KeyWrite> writes;
  for (const auto& [character, key] : placed) {
    auto& write = writes[key.keycode];
    write.keycode = key.keycode;
    const KeySym keysym = xkbCommon()->utf32ToKeysym(character);  // loaded: each is a character
    if (key.shifted) {
      write.second = keysym;
    } else {
      write.first = keysym;
      // Alone on its key until a second character comes: on both levels.
      if (write.second == NoSymbol) write.second = keysym;
    }
    written_.insert(key.keycode);
  }
  std::vector<KeyWrite> keys;
  for (const auto& [keycode, write] : writes) keys.push_back(write);
  if (!changeKeys(keys)) return {};
  lastChanges_ = 1;
  return placed;
}

// Writes every key in one XKB map change that spans them; the keys between them go along
// unchanged. Each key gets two levels, also when it carries one character (then on both):
// clients that read the core keymap would otherwise take a capital letter's lower case for
// the first level.
bool SpareKeyMapping::changeKeys(const std::vector<KeyWrite>& keys) {
  if (keys.empty()) return true;
  XkbDescPtr keyboard = XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  if (!keyboard) return false;
  XkbMapChangesRec changes{};
  KeyCode lowest = keys.front().keycode, highest = keys.front().keycode;
  bool changed = true;
  for (const auto& key : keys) {
    lowest = std::min(lowest, key.keycode);
    highest = std::max(highest, key.keycode);
    int twoLevels[XkbNumKbdGroups] = {XkbTwoLevelIndex};
    const int groups = key.first == NoSymbol ? 0 : 1;
    if (XkbChangeTypesOfKey(keyboard, key.keycode, groups, XkbGroup1Mask, twoLevels, &changes) != Success) {
      changed = false;
      break;
    }
    if (groups) {
      XkbKeySymsPtr(keyboard, key.keycode)[0] = key.first;
      XkbKeySymsPtr(keyboard, key.keycode)[1] = key.second;
    }
  }
  if (changed) {
    changes.changed |= XkbKeySymsMask;
    changes.first_key_sym = lowest;
    changes.num_key_syms = static_cast<unsigned char>(highest - lowest + 1);
    resetErrors();
    changed = XkbChangeMap(display_, keyboard, &changes) && !errorsSinceReset(display_);
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return changed;
}

bool SpareKeyMapping::restore() {
  if (written_.empty()) return true;
  settle();
  std::vector<KeyWrite> keys;
  for (const auto keycode : written_) keys.push_back({keycode, NoSymbol, NoSymbol});
  written_.clear();
  return changeKeys(keys);
}

}  // namespace qh::platform::x11
