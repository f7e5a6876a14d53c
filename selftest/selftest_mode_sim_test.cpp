#include "selftest/selftest_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/sim/sim_desktop.h"

namespace qh {
namespace {

// Runs the self-test with standard output sent to a file; returns its lines.
std::vector<nlohmann::json> selfTestLines(const ChordDetector& detector, bool& passed) {
  sim::installDesktop(std::make_unique<sim::Desktop>(sim::defaultDesktopDocument(), ".", sim::Desktop::Clock::now()));
  std::fflush(stdout);
  std::FILE* capture = std::tmpfile();
  const int saved = dup(1);
  dup2(fileno(capture), 1);
  passed = runSelfTest(detector);
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::rewind(capture);
  std::vector<nlohmann::json> lines;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, capture)) lines.push_back(nlohmann::json::parse(buffer));
  std::fclose(capture);
  return lines;
}

TEST(SelfTest, ADetectorThatFiresOnABounceFailsOnlyThatCase) {
  bool correctPassed = false, brokenPassed = true;
  const auto correct = selfTestLines({}, correctPassed);
  ChordDetector broken;
  broken.minGapMs = 50;  // lets the bounce 150 ms after a tap fire again
  const auto lines = selfTestLines(broken, brokenPassed);
  EXPECT_TRUE(correctPassed);
  EXPECT_FALSE(brokenPassed);
  ASSERT_EQ(lines.size(), 26u);
  ASSERT_EQ(correct.size(), 26u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 18) continue;
    EXPECT_EQ(lines[i], correct[i]) << i;
  }
  EXPECT_EQ(lines[18], nlohmann::json({{"type", "selftest"}, {"case", "bounce 150 ms apart"}, {"ok", false},
                                       {"fires", 2}, {"expected", 1}}));
}

}  // namespace
}  // namespace qh
