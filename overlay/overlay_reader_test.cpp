#include "overlay/overlay_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qh {
namespace {

struct ReadResult {
  int status = -1;
  std::vector<std::string> updates;  // "hide" or "x,y"
};

std::string encode(const PointerOverlayUpdate& u) {
  const auto p = u.point();
  return p ? std::to_string(int(p->x)) + "," + std::to_string(int(p->y)) : "hide";
}

// Runs the reader over `input` written into a pipe that is then closed.
ReadResult readAll(const std::string& input) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  EXPECT_LE(input.size(), 60000u);  // fits a pipe's buffer, so writing never blocks
  EXPECT_EQ(write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fds[1]);
  ReadResult result;
  result.status = readOverlayUpdates(fds[0], [&](const PointerOverlayUpdate& u) { result.updates.push_back(encode(u)); });
  close(fds[0]);
  return result;
}

std::string position(int x, int y) {
  return R"({"type":"pointer_position","x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + "}\n";
}
const std::string HIDE = "{\"type\":\"pointer_hide\"}\n";

// A hide line of exactly `bytes` bytes before its line feed.
std::string paddedHide(std::size_t bytes) {
  const std::string head = R"({"type":"pointer_hide","pad":")", tail = "\"}";
  return head + std::string(bytes - head.size() - tail.size(), 'p') + tail;
}

TEST(OverlayReader, AppliesAcceptedLinesInOrderUntilTheEnd) {
  struct Case {
    const char* name;
    std::string input;
    int status;
    std::vector<std::string> updates;
  };
  const Case cases[] = {
      {"nothing", "", 0, {}},
      {"lines in order", position(1, 2) + HIDE + position(3, 4), 0, {"1,2", "hide", "3,4"}},
      {"an unfinished last line is dropped", position(1, 2) + R"({"type":"pointer_hide"})", 0, {"1,2"}},
      {"stops at an unknown type", position(1, 2) + R"({"type":"pointer_move","x":1,"y":2})" "\n" + HIDE, 64, {"1,2"}},
      {"stops at an empty line", "\n" + HIDE, 64, {}},
      {"stops at a missing y", R"({"type":"pointer_position","x":5})" "\n", 64, {}},
      {"the longest line", paddedHide(4096) + "\n", 0, {"hide"}},
      {"one byte longer", paddedHide(4097) + "\n", 64, {}},
      {"one byte longer without a line feed", paddedHide(4097), 64, {}},
      // Many lines: more than one read's worth, lines crossing read boundaries.
      {"across reads", [] { std::string s; for (int i = 0; i < 100; ++i) s += position(i, i); return s; }(), 0, [] {
         std::vector<std::string> u; for (int i = 0; i < 100; ++i) u.push_back(std::to_string(i) + "," + std::to_string(i)); return u; }()},
  };
  for (const auto& c : cases) {
    const auto result = readAll(c.input);
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.updates, c.updates) << c.name;
  }
}

TEST(OverlayReader, AFailedReadEndsLikeTheEndOfInput) {
  const int directory = open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  int calls = 0;
  EXPECT_EQ(readOverlayUpdates(directory, [&](const PointerOverlayUpdate&) { ++calls; }), 0);  // EISDIR
  close(directory);
  EXPECT_EQ(readOverlayUpdates(-1, [&](const PointerOverlayUpdate&) { ++calls; }), 0);  // EBADF
  EXPECT_EQ(calls, 0);
}

TEST(OverlayLineReader, ChunkSizesDoNotChangeTheOutcome) {
  const std::string streams[] = {
      position(1, 2) + HIDE + position(-3, 4) + R"({"type":"pointer_hide")",
      position(1, 2) + paddedHide(4097) + "\n" + HIDE,
      HIDE + "\n" + position(5, 6),
  };
  for (const auto& stream : streams) {
    std::vector<std::vector<std::string>> seen;
    std::vector<std::optional<int>> statuses;
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, OVERLAY_READ_BYTES, stream.size()}) {
      OverlayLineReader reader;
      std::vector<std::string> updates;
      std::optional<int> status;
      for (std::size_t at = 0; at < stream.size() && !status; at += chunk) {
        status = reader.feed(std::string_view(stream).substr(at, chunk), [&](const PointerOverlayUpdate& u) {
          updates.push_back(encode(u));
        });
      }
      seen.push_back(updates);
      statuses.push_back(status);
    }
    for (std::size_t i = 1; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i], seen[0]) << stream.substr(0, 60);
      EXPECT_EQ(statuses[i], statuses[0]) << stream.substr(0, 60);
    }
  }
}

}  // namespace
}  // namespace qh
