#pragma once
// Characters that no key of the keymap types, given keys of their own for one request.
//
// X delivers a key, never a character: to type a character the keymap lacks, it must be
// written into the keymap first. Keycodes with no symbols at all (a default keymap has
// about twenty) are borrowed for that. Every change of the keymap is sent to every client,
// and a window manager may spend tens of milliseconds on each, so the characters of one
// request are written together in one XKB map change, and the keymap is put back in one
// change at the end. Each spare key carries two characters, the second typed with Shift,
// so that a text needs half as many keys, and half as many changes when it needs several.
//
// Restoring happens when the mapping is destroyed, and also when the process ends through
// exit() (a failure of the tool, or a signal handler that ends through it) while the
// mapping is still alive; a process killed outright cannot restore anything.
#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qh::platform::x11 {

// Consecutive keycodes with no symbols.
struct SpareRun {
  KeyCode first = 0;
  int count = 0;
  bool operator==(const SpareRun&) const = default;
};

// The runs of spare keycodes, given each keycode's keysyms (keysymsPerKeycode per key,
// from `firstKeycode` on).
std::vector<SpareRun> spareRuns(const KeySym* keysyms, int firstKeycode, int keycodes, int keysymsPerKeycode);

// Where a character sits: its key, and whether it is the key's second level (typed with
// Shift).
struct KeyAtLevel {
  KeyCode keycode = 0;
  bool shifted = false;
  bool operator==(const KeyAtLevel&) const = default;
};

// Characters put on `keycodes` in order, `levels` (1 or 2) to a key: the first on a key's
// first level, the next on its second. Characters beyond what the keys hold are left out.
std::map<char32_t, KeyAtLevel> placeOnKeys(const std::u32string& characters, const std::vector<KeyCode>& keycodes,
                                           int levels);

// The `keys` spare keycodes to write characters into: those not `used` by an earlier
// batch first, lowest first, then the used ones (all of them when there are fewer).
std::vector<KeyCode> keycodesFor(const std::vector<SpareRun>& spare, std::size_t keys,
                                 const std::set<KeyCode>& used = {});

// Splits a text's characters, in typing order, into batches that each fit into `capacity`
// keys: each batch holds the distinct characters of the longest stretch of text from where
// the previous one ended. One batch when everything fits.
std::vector<std::u32string> batchesInTypingOrder(const std::u32string& text, std::size_t capacity);

class SpareKeyMapping {
 public:
  // Reads the keymap's spare keycodes. `display` must outlive the mapping. The second
  // level of each key is used when the keymap has a Shift key to reach it.
  explicit SpareKeyMapping(Display* display);
  ~SpareKeyMapping();  // restores
  SpareKeyMapping(const SpareKeyMapping&) = delete;
  SpareKeyMapping& operator=(const SpareKeyMapping&) = delete;

  // How many characters fit at once; more than that must be mapped in batches.
  std::size_t capacity() const;

  // Writes the distinct `characters` (Unicode code points, at most capacity()) into spare
  // keys and answers each character's key and level; empty when they do not fit or the server
  // refuses. A batch takes keys no earlier batch used while there are any; before writing
  // over a used key it waits 50 ms, so that the apps read the keys typed with it first
  // (an app reads the keymap when it handles the change, not when the change was made).
  std::map<char32_t, KeyAtLevel> map(const std::u32string& characters);

  // How many keymap changes the last map() made.
  int changesOfLastMap() const { return lastChanges_; }

  // Puts back every keycode written, after the same wait; true when nothing was left to
  // do or the server took the restore.
  bool restore();

 private:
  void settle();
  // A key's keysyms on its two levels; NoSymbol on both empties it.
  struct KeyWrite {
    KeyCode keycode = 0;
    KeySym first = NoSymbol, second = NoSymbol;
  };
  bool changeKeys(const std::vector<KeyWrite>& keys);

  Display* display_;
  std::vector<SpareRun> spare_;
  int levels_ = 1;
  std::set<KeyCode> written_;  // to restore: they had no symbols
  int lastChanges_ = 0;
};

}  // namespace qh::platform::x11
