#include "base/emit.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace qh {
namespace {

std::string contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  while (const auto n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
  return text;
}

TEST(Emit, OneLineWithOneLineFeed) {
  std::FILE* file = std::tmpfile();
  emitTo(file, {{"type", "chord"}, {"holdMs", 120}});
  EXPECT_EQ(contents(file), "{\"holdMs\":120,\"type\":\"chord\"}\n");
  std::fclose(file);
}

TEST(Emit, UnserialisableValueWritesNothingAndTheCallerGoesOn) {
  std::FILE* file = std::tmpfile();
  emitTo(file, {{"label", "\xc3"}});
  emitTo(file, {{"after", true}});
  EXPECT_EQ(contents(file), "{\"after\":true}\n");
  std::fclose(file);
}

TEST(Emit, LinesFromTwoThreadsStayWhole) {
  std::FILE* file = std::tmpfile();
  const std::string padding(3000, 'x');  // longer than one stdio buffer fill
  auto writer = [&](const char* name) {
    for (int i = 0; i < 500; ++i) emitTo(file, {{"from", name}, {"i", i}, {"pad", padding}});
  };
  std::thread a(writer, "a"), b(writer, "b");
  a.join();
  b.join();
  const std::string text = contents(file);
  std::size_t start = 0, lines = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    const auto line = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
    ASSERT_FALSE(line.is_discarded()) << "torn line at byte " << start;
    start = end + 1;
    ++lines;
  }
  EXPECT_EQ(lines, 1000u);
  std::fclose(file);
}

void ignoreAlarm(int) {}

TEST(Emit, ALineOutlastsSignalsWhileThePipeIsFull) {
  // SIGALRM handled without SA_RESTART: a write blocked on the full pipe comes back with
  // EINTR, after which stdio would drop the rest of the line.
  struct sigaction action {}, previous {};
  action.sa_handler = ignoreAlarm;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, &previous);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::FILE* stream = fdopen(fds[1], "w");
  const std::string padding(300000, 'x');  // several pipes' worth
  std::thread writer([&] { emitTo(stream, {{"pad", padding}}); });
  for (int i = 0; i < 50; ++i) {  // the writer is blocked on the full pipe meanwhile
    pthread_kill(writer.native_handle(), SIGALRM);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::string text;
  std::thread reader([&] {
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  });
  writer.join();
  std::fclose(stream);
  reader.join();
  close(fds[0]);
  sigaction(SIGALRM, &previous, nullptr);
  const std::string expected = nlohmann::json{{"pad", padding}}.dump() + "\n";
  EXPECT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected);
}

}  // namespace
}  // namespace qh
