#include "platform/x11/x11_spare_keys.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "app/sleep_fully.h"
#include "platform/x11/x11_display.h"

namespace qh::platform::x11 {
namespace {

// Apps read a changed keymap only when they handle the key events typed with it: writing
// over it sooner loses the character. 50 ms covered a loaded window manager and xterm.
constexpr unsigned SETTLE_MICROSECONDS = 50'000;

// The mappings alive now, restored should the process end through exit() while they live.
std::vector<SpareKeyMapping*>& liveMappings() {
  static std::vector<SpareKeyMapping*> live;
  return live;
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

std::vector<SpareRun> runsFor(std::vector<SpareRun> spare, std::size_t characters) {
  std::stable_sort(spare.begin(), spare.end(), [](const SpareRun& a, const SpareRun& b) { return a.count > b.count; });
  std::vector<SpareRun> chosen;
  for (const auto& run : spare) {
    if (characters == 0) break;
    const auto taken = std::min<std::size_t>(characters, static_cast<std::size_t>(run.count));
    chosen.push_back({run.first, static_cast<int>(taken)});
    characters -= taken;
  }
  return chosen;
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
  KeySym* keysyms = XGetKeyboardMapping(display_, static_cast<KeyCode>(minKeycode), keycodes, &keysymsPerKeycode_);
  if (keysyms) {
    spare_ = spareRuns(keysyms, minKeycode, keycodes, keysymsPerKeycode_);
    XFree(keysyms);
  }
  track(this);
}

SpareKeyMapping::~SpareKeyMapping() {
  restore();
  untrack(this);
}

std::size_t SpareKeyMapping::capacity() const {
  std::size_t total = 0;
  for (const auto& run : spare_) total += static_cast<std::size_t>(run.count);
  return total;
}

void SpareKeyMapping::settle() {
  XSync(display_, False);
  sleepFully(SETTLE_MICROSECONDS);
}

std::map<char32_t, KeyCode> SpareKeyMapping::map(const std::u32string& characters) {
  lastChanges_ = 0;
  std::u32string distinct;
  for (const auto character : characters) {
    if (distinct.find(character) == std::u32string::npos) distinct.push_back(character);
  }
  if (distinct.empty() || distinct.size() > capacity()) return {};
  if (!written_.empty()) settle();

  std::map<char32_t, KeyCode> keycodes;
  std::set<KeyCode> written;
  for (const auto& run : written_) {
    for (int i = 0; i < run.count; ++i) written.insert(static_cast<KeyCode>(run.first + i));
  }
  resetErrors();
  std::size_t next = 0;
  for (const auto& run : runsFor(spare_, distinct.size())) {
    std::vector<KeySym> keysyms;
    for (int i = 0; i < run.count; ++i, ++next) {
      keysyms.push_back(xkb_utf32_to_keysym(distinct[next]));
      keycodes[distinct[next]] = static_cast<KeyCode>(run.first + i);
      written.insert(static_cast<KeyCode>(run.first + i));
    }
    XChangeKeyboardMapping(display_, run.first, 1, keysyms.data(), run.count);
    ++lastChanges_;
  }
  written_ = runsOf(written);
  if (errorsSinceReset(display_)) return {};
  return keycodes;
}

bool SpareKeyMapping::restore() {
  if (written_.empty()) return true;
  settle();
  resetErrors();
  for (const auto& run : written_) {
    std::vector<KeySym> none(static_cast<std::size_t>(run.count * keysymsPerKeycode_), NoSymbol);
    XChangeKeyboardMapping(display_, run.first, keysymsPerKeycode_, none.data(), run.count);
  }
  written_.clear();
  return !errorsSinceReset(display_);
}

}  // namespace qh::platform::x11
