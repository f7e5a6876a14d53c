#include "overlay/line_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qh {
namespace {

struct Fed {
  std::vector<std::string> lines;
  SplitOutcome outcome = SplitOutcome::more;
};

// Feeds `chunks` one after another, collecting lines, until one chunk does not end in `more`.
Fed feedAll(LineSplitter& splitter, const std::vector<std::string>& chunks) {
  Fed fed;
  for (const auto& chunk : chunks) {
    fed.outcome = splitter.feed(chunk, [&](std::string_view line) {
      fed.lines.emplace_back(line);
      return true;
    });
    if (fed.outcome != SplitOutcome::more) break;
  }
  return fed;
}

TEST(LineSplitter, SplitsChunksIntoLines) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
    std::size_t pending;
  };
  const Case cases[] = {
      {"two lines in one chunk", {"a\nbc\n"}, {"a", "bc"}, 0},
      {"a line across two chunks", {"ab", "c\n"}, {"abc"}, 0},
      {"a line across many chunks", {"a", "", "b", "c", "\n"}, {"abc"}, 0},
      {"empty lines are lines", {"\n\n"}, {"", ""}, 0},
      {"the tail waits for its line feed", {"a\nbc"}, {"a"}, 2},
      {"a carriage return is an ordinary byte", {"a\r\n"}, {"a\r"}, 0},
      {"a NUL is an ordinary byte", {std::string("a\0b\n", 4)}, {std::string("a\0b", 3)}, 0},
  };
  for (const auto& c : cases) {
    LineSplitter splitter;
    const auto fed = feedAll(splitter, c.chunks);
    EXPECT_EQ(fed.outcome, SplitOutcome::more) << c.name;
    EXPECT_EQ(fed.lines, c.lines) << c.name;
    EXPECT_EQ(splitter.pendingBytes(), c.pending) << c.name;
  }
}

TEST(LineSplitter, LongestLineIsTakenAndOneByteMoreIsRefusedAtOnce) {
  const std::string longest(MAX_LINE_BYTES, 'x');
  {
    LineSplitter splitter;
    const auto fed = feedAll(splitter, {longest.substr(0, 1000), longest.substr(1000), "\n"});
    EXPECT_EQ(fed.outcome, SplitOutcome::more);
    ASSERT_EQ(fed.lines.size(), 1u);
    EXPECT_EQ(fed.lines[0].size(), MAX_LINE_BYTES);
  }
  {
    LineSplitter splitter;
    // The 4097th byte is refused as it arrives, without waiting for a line feed.
    const auto fed = feedAll(splitter, {"ok\n", longest, "y"});
    EXPECT_EQ(fed.outcome, SplitOutcome::tooLong);
    EXPECT_EQ(fed.lines, std::vector<std::string>{"ok"});
  }
  {
    LineSplitter splitter;  // the limit is per line: it starts again after each line feed
    const auto fed = feedAll(splitter, {longest + "\n" + longest + "\n"});
    EXPECT_EQ(fed.outcome, SplitOutcome::more);
    EXPECT_EQ(fed.lines.size(), 2u);
  }
}

TEST(LineSplitter, StopsAtTheLineItsHandlerRefuses) {
  LineSplitter splitter;
  std::vector<std::string> seen;
  const auto outcome = splitter.feed("a\nbad\nc\n", [&](std::string_view line) {
    seen.emplace_back(line);
    return line != "bad";
  });
  EXPECT_EQ(outcome, SplitOutcome::stopped);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "bad"}));
}

}  // namespace
}  // namespace qh
