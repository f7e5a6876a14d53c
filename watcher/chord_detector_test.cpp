#include "watcher/chord_detector.h"

#include <gtest/gtest.h>

#include "platform/modifiers.h"
#include "watcher/chord_catalogue.h"

namespace qh {
namespace {

std::vector<double> holds(const std::vector<Sample>& samples, ChordDetector detector = {}) {
  std::vector<double> fired;
  for (const auto& sample : samples) {
    if (auto hold = detector.step(sample)) fired.push_back(*hold);
  }
  return fired;
}

Sample at(double tMs, std::uint64_t flags, std::uint32_t keyDowns = 0) {
  Sample s;
  s.tMs = tMs;
  s.flags = flags;
  s.keyDowns = keyDowns;
  return s;
}

TEST(ChordDetector, RecordedCatalogue) {
  ASSERT_EQ(chordCatalogue().size(), 20u);
  for (const auto& c : chordCatalogue()) {
    EXPECT_EQ(countFires(c), c.expectedFires) << c.name;
  }
}

TEST(ChordDetector, HoldTimes) {
  const auto& catalogue = chordCatalogue();
  auto caseHolds = [](const ChordCase& c) {
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < c.samples.size(); ++i) samples.push_back(sampleAt(c, i));
    return holds(samples);
  };
  EXPECT_EQ(caseHolds(catalogue[0]), std::vector<double>{120});
  EXPECT_EQ(caseHolds(catalogue[1]), std::vector<double>{110});
  EXPECT_EQ(caseHolds(catalogue[17]), (std::vector<double>{100, 100}));
  EXPECT_EQ(holds({at(0, 0), at(20, CHORD), at(140.75, 0)}), std::vector<double>{120.75});
}

TEST(ChordDetector, LimitsAreStrictTheRightWay) {
  // A hold of exactly 600 ms fires; a chord seen at exactly 600 ms is still a chord.
  EXPECT_EQ(holds({at(0, 0), at(0, CHORD), at(600, CHORD), at(600, 0)}), std::vector<double>{600});
  EXPECT_TRUE(holds({at(0, 0), at(0, CHORD), at(600.5, 0)}).empty());
  // A gap of exactly 300 ms between releases fires; 299 does not.
  EXPECT_EQ(holds({at(0, 0), at(0, CHORD), at(100, 0), at(300, CHORD), at(400, 0)}).size(), 2u);
  EXPECT_EQ(holds({at(0, 0), at(0, CHORD), at(100, 0), at(299, CHORD), at(399, 0)}).size(), 1u);
  // A tiny maximum makes a case that normally fires stay silent (and vice versa for the gap).
  ChordDetector strict;
  strict.minGapMs = 50;
  EXPECT_EQ(countFires(chordCatalogue()[18], strict), 2);
}

TEST(ChordDetector, ReleasingOneKeyKeepsTheChord) {
  EXPECT_EQ(holds({at(0, 0), at(10, CHORD), at(50, SHIFT), at(80, CHORD), at(150, 0)}),
            std::vector<double>{140});
}

TEST(ChordDetector, KeyCountedInTheReleaseSampleSpoils) {
  ChordDetector detector;
  EXPECT_FALSE(detector.step(at(0, 0, 4)));
  EXPECT_FALSE(detector.step(at(10, CHORD, 4)));
  EXPECT_FALSE(detector.step(at(60, 0, 5)));  // spoiled, not fired
  EXPECT_EQ(detector.phase, ChordDetector::Phase::spoiled);
  EXPECT_FALSE(detector.step(at(90, 0, 5)));  // the next idle sample takes a fresh baseline
  EXPECT_EQ(detector.phase, ChordDetector::Phase::idle);
  EXPECT_EQ(detector.idleKeyDowns, 5u);
  EXPECT_FALSE(detector.step(at(100, CHORD, 5)));
  EXPECT_EQ(detector.step(at(150, 0, 5)), 50.0);
}

TEST(ChordDetector, BaselineIsNotRefreshedOnTheReleaseStep) {
  ChordDetector detector;
  detector.step(at(0, 0, 1));
  detector.step(at(10, SHIFT, 1));
  detector.step(at(20, 0, 1));  // pending -> idle without a new baseline
  EXPECT_EQ(detector.idleKeyDowns, 1u);
  EXPECT_EQ(detector.phase, ChordDetector::Phase::idle);
}

TEST(ChordDetector, CountersOnlyCompareForEquality) {
  ChordDetector detector;
  Sample base = at(0, 0, 0xFFFFFFFF);
  base.otherEvents = 0xFFFFFFFF;
  detector.step(base);
  Sample down = base;
  down.tMs = 10;
  down.flags = CHORD;
  detector.step(down);
  Sample up = base;
  up.tMs = 100;
  EXPECT_EQ(detector.step(up), 90.0);
}

// A watcher that sleeps until the input changes must wake without input only when a sample
// of the same input would step differently: at the hold limit while both keys are down.
TEST(ChordDetector, ADecisionIsDueOnlyAtTheHoldLimitOfAHeldChord) {
  Sample spoilingKey = at(150, CHORD, 1);
  const struct {
    const char* what;
    std::vector<Sample> samples;  // the last one's input is the one that stays
    std::optional<double> due;
  } cases[] = {
      {"no sample yet", {}, std::nullopt},
      {"nothing held", {at(0, 0)}, std::nullopt},
      {"Shift alone", {at(0, 0), at(100, SHIFT)}, std::nullopt},
      {"both keys down", {at(0, 0), at(100, SHIFT), at(120, CHORD)}, 720},
      {"one key of the chord released", {at(0, 0), at(120, CHORD), at(200, ALT)}, std::nullopt},
      {"the chord spoiled by a key", {at(0, 0), at(120, CHORD), spoilingKey}, std::nullopt},
      {"held past the limit", {at(0, 0), at(120, CHORD), at(721, CHORD)}, std::nullopt},
      {"right after a tap: the gap is judged at the next release", {at(0, 0), at(120, CHORD), at(200, 0)},
       std::nullopt},
  };
  for (const auto& c : cases) {
    ChordDetector detector;
    for (const auto& sample : c.samples) detector.step(sample);
    const auto flags = c.samples.empty() ? 0 : c.samples.back().flags;
    EXPECT_EQ(detector.decisionDueMs(flags), c.due) << c.what;
  }
}

// The due time is exact: the same input sampled at it still steps as before, and just after
// it steps differently.
TEST(ChordDetector, TheDueTimeIsWhereTheSameInputStartsToStepDifferently) {
  ChordDetector detector;
  detector.maxHoldMs = 250;
  detector.step(at(0, 0));
  detector.step(at(40, CHORD));
  const auto due = detector.decisionDueMs(CHORD);
  ASSERT_EQ(due, 290.0);
  ChordDetector atDue = detector;
  atDue.step(at(*due, CHORD));
  EXPECT_EQ(atDue.phase, ChordDetector::Phase::chord);
  detector.step(at(*due + 0.001, CHORD));
  EXPECT_EQ(detector.phase, ChordDetector::Phase::spoiled);
  EXPECT_EQ(detector.decisionDueMs(CHORD), std::nullopt);
}

}  // namespace
}  // namespace qh
