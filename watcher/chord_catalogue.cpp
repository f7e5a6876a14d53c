#include "watcher/chord_catalogue.h"

#include "platform/modifiers.h"

namespace qh {
namespace {

constexpr std::uint64_t NONE = 0;
constexpr std::uint64_t S = SHIFT;
constexpr std::uint64_t O = ALT;
constexpr std::uint64_t CAPS = 0x10000;  // Caps Lock: outside the watched modifiers
constexpr std::uint64_t PAD = 0x200000;  // numeric pad: set with arrow keys

const std::vector<ChordCase>& cases() {
  static const std::vector<ChordCase> catalogue = {
      {"shift then option tap", {{0, NONE}, {20, S}, {60, S | O}, {160, O}, {180, NONE}}, 1, {}, {}},
      {"option then shift tap", {{0, NONE}, {20, O}, {40, S | O}, {150, NONE}}, 1, {}, {}},
      {"caps lock on", {{0, CAPS}, {30, S | O | CAPS}, {130, CAPS}}, 1, {}, {}},
      {"shift+option+arrow selects by word",
       {{0, NONE}, {20, S | O}, {80, S | O | FN | PAD, 1, 0}, {120, S | O, 1, 0}, {200, NONE, 1, 0}},
       0, {}, {}},
      {"shift+option+letter types a character",
       {{0, NONE}, {20, S | O}, {90, S | O, 1, 0}, {150, NONE, 1, 0}}, 0, {}, {}},
      {"a letter rolled in within the same poll",
       {{0, NONE, 5, 0}, {17, S | O, 6, 0}, {120, NONE, 6, 0}}, 0, {}, {}},
      {"held 900 ms", {{0, NONE}, {0, S | O}, {500, S | O}, {900, S | O}, {910, NONE}}, 0, {}, {}},
      {"cmd joins", {{0, NONE}, {10, S | O}, {50, S | O | CMD}, {120, NONE}}, 0, {}, {}},
      {"cmd held first", {{0, NONE}, {0, CMD}, {40, S | O | CMD}, {100, NONE}}, 0, {}, {}},
      {"shift alone", {{0, NONE}, {0, S}, {90, NONE}}, 0, {}, {}},
      {"typing with shift, then option",
       {{0, NONE}, {0, S, 1, 0}, {50, S, 2, 0}, {100, S | O, 2, 0}, {180, NONE, 2, 0}}, 0, {}, {}},
      {"click while held", {{0, NONE}, {0, S | O}, {60, S | O, 0, 1}, {120, NONE, 0, 1}}, 0, {}, {}},
      {"volume or brightness key while held",
       {{0, NONE, 0, 7}, {20, S | O, 0, 7}, {80, S | O, 0, 8}, {140, NONE, 0, 8}}, 0, {}, {}},
      {"resize drag: mouse button held from before the chord",
       {{0, NONE}, {20, S | O}, {200, NONE}}, 0, {1, 2}, {}},
      {"mouse button pressed during the chord",
       {{0, NONE}, {20, S | O}, {80, S | O}, {200, NONE}}, 0, {2}, {}},
      {"secure input on (a password field)", {{0, NONE}, {20, S | O}, {150, NONE}}, 0, {}, {0, 1, 2}},
      {"already held when watching began", {{0, S | O}, {100, NONE}}, 0, {}, {}},
      {"two taps 500 ms apart",
       {{0, NONE}, {0, S | O}, {100, NONE}, {600, S | O}, {700, NONE}}, 2, {}, {}},
      {"bounce 150 ms apart", {{0, NONE}, {0, S | O}, {100, NONE}, {200, S | O}, {250, NONE}}, 1, {}, {}},
      {"spoiled press resets only when all keys are up",
       {{0, NONE}, {0, S | O}, {50, S | O, 1, 0}, {60, S | O, 1, 0}, {120, NONE, 1, 0},
        {500, S | O, 1, 0}, {600, NONE, 1, 0}},
       1, {}, {}},
  };
  return catalogue;
}

}  // namespace

std::span<const ChordCase> chordCatalogue() { return cases(); }

Sample sampleAt(const ChordCase& chordCase, std::size_t position) {
  const RecordedSample& recorded = chordCase.samples[position];
  return Sample{recorded.flags,
                recorded.keyDowns,
                recorded.otherEvents,
                chordCase.mouseHeldAt.count(position) > 0,
                chordCase.secureInputAt.count(position) > 0,
                recorded.tMs};
}

int countFires(const ChordCase& chordCase, ChordDetector detector) {
  int fires = 0;
  for (std::size_t i = 0; i < chordCase.samples.size(); ++i) {
    if (detector.step(sampleAt(chordCase, i))) ++fires;
  }
  return fires;
}

}  // namespace qh
