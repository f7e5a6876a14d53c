#pragma once
// Recorded input sequences with the number of taps the detector must find in each. The
// watcher's tests and the built-in self-test both run this one catalogue.
#include <cstdint>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "watcher/chord_detector.h"

namespace qh {

struct RecordedSample {
  double tMs;
  std::uint64_t flags;
  std::uint32_t keyDowns = 0;
  std::uint32_t otherEvents = 0;
};

struct ChordCase {
  std::string_view name;
  std::vector<RecordedSample> samples;
  int expectedFires;
  std::set<std::size_t> mouseHeldAt;  // sample positions, counted from 0
  std::set<std::size_t> secureInputAt;
};

std::span<const ChordCase> chordCatalogue();

// The sample at `position` of `chordCase`, with the mouse and secure-input sets applied.
Sample sampleAt(const ChordCase& chordCase, std::size_t position);

// Fires of a fresh detector over the whole case.
int countFires(const ChordCase& chordCase, ChordDetector detector = {});

}  // namespace qh
