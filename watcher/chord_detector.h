#pragma once
// Recognises a tap of Shift+Option from successive samples of the global input state: both
// keys down, both up again within a short time, and nothing else pressed, clicked or
// scrolled meanwhile. A pure state machine: it reads no clock and no device.
#include <cstdint>
#include <optional>

namespace qh {

// One poll of the global input state.
struct Sample {
  std::uint64_t flags = 0;        // event flag word at the poll
  std::uint32_t keyDowns = 0;     // running count of key-down events
  std::uint32_t otherEvents = 0;  // running count of presses, scrolls and system keys
  bool mouseButtonHeld = false;
  bool secureInput = false;
  double tMs = 0;  // monotonic time of the poll
};

struct ChordDetector {
  enum class Phase {
    idle,     // no watched modifier down, or a press has just ended
    pending,  // one of Shift and Option down, nothing spoiled yet
    chord,    // Shift and Option have been down together, nothing spoiled yet
    spoiled,  // this press can no longer fire; waits for every watched modifier to go up
  };

  double maxHoldMs = 600;  // longest hold that still counts as a tap
  double minGapMs = 300;   // shortest time from one fire to the next, release to release
  Phase phase = Phase::idle;
  // Counters at the latest sample with no watched modifier down: the baseline against
  // which anything pressed during the chord shows.
  std::optional<std::uint32_t> idleKeyDowns;
  std::uint32_t idleOtherEvents = 0;
  double chordStartMs = 0;
  double lastFireMs = -1e12;  // lets the first tap fire at any clock value

  // Takes one sample; returns the hold time when a clean tap has just been released.
  std::optional<double> step(const Sample& sample);

  // The time after which a sample of the same input as the last one, whose flag word was
  // `flags`, would be stepped differently: the end of the hold limit while both keys are
  // down. Absent when only a change of the input can change anything (the gap after a tap
  // is judged at the release, which is such a change), so that a watcher told of every
  // change may sleep until then.
  std::optional<double> decisionDueMs(std::uint64_t flags) const;

 private:
  bool spoils(const Sample& sample, std::uint64_t held) const;
  void takeBaseline(const Sample& sample);
  std::optional<double> release(const Sample& sample);
};

}  // namespace qh
