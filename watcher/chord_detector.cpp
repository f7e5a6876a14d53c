#include "watcher/chord_detector.h"

#include "platform/modifiers.h"

namespace qh {

bool ChordDetector::spoils(const Sample& sample, std::uint64_t held) const {
  return !idleKeyDowns || sample.keyDowns != *idleKeyDowns ||
         sample.otherEvents != idleOtherEvents || sample.mouseButtonHeld || sample.secureInput ||
         (held & ~CHORD) != 0;
}

void ChordDetector::takeBaseline(const Sample& sample) {
  idleKeyDowns = sample.keyDowns;
  idleOtherEvents = sample.otherEvents;
}

// The last key of the chord has gone up.
std::optional<double> ChordDetector::release(const Sample& sample) {
  phase = Phase::idle;
  const double hold = sample.tMs - chordStartMs;
  if (hold > maxHoldMs) return std::nullopt;
  if (sample.tMs - lastFireMs < minGapMs) return std::nullopt;  // a bounce
  lastFireMs = sample.tMs;
  return hold;
}

std::optional<double> ChordDetector::step(const Sample& sample) {
  const std::uint64_t held = sample.flags & MODIFIERS;
  switch (phase) {
    case Phase::idle:
      if (held == 0) {
        takeBaseline(sample);
      } else if (spoils(sample, held)) {
        phase = Phase::spoiled;
      } else if (held == CHORD) {
        phase = Phase::chord;
        chordStartMs = sample.tMs;
      } else {
        phase = Phase::pending;
      }
      return std::nullopt;
    case Phase::pending:
      // Spoiling is tested before the release: a key counted in the very sample in which
      // both keys come up still spoils the tap. The baseline waits for the next idle sample.
      if (spoils(sample, held)) {
        phase = Phase::spoiled;
      } else if (held == 0) {
        phase = Phase::idle;
      } else if (held == CHORD) {
        phase = Phase::chord;
        chordStartMs = sample.tMs;
      }
      return std::nullopt;
    case Phase::chord:
      if (spoils(sample, held)) {
        phase = Phase::spoiled;
      } else if (held == CHORD && sample.tMs - chordStartMs > maxHoldMs) {
        phase = Phase::spoiled;
      } else if (held == 0) {
        return release(sample);
      }
      // One key released and perhaps pressed again: still the same chord.
      return std::nullopt;
    case Phase::spoiled:
      if (held == 0) {
        phase = Phase::idle;
        takeBaseline(sample);
      }
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<double> ChordDetector::decisionDueMs(std::uint64_t flags) const {
  // Every other row of the table reads only the input: the phase a sample left stays put
  // for as long as the input does.
  if (phase == Phase::chord && (flags & MODIFIERS) == CHORD) return chordStartMs + maxHoldMs;
  return std::nullopt;
}

}  // namespace qh
