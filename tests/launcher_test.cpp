// "--run-disclaimed": starting a program, passing on its status and arguments.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/harness.h"

namespace qh::test {
namespace {

const std::string USAGE_LINE = "--run-disclaimed needs an absolute program path\n";

std::vector<std::string> splitNul(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

TEST(Launcher, UsageWithoutAbsolutePath) {
  const std::vector<std::vector<std::string>> cases = {
      {"--run-disclaimed"}, {"--run-disclaimed", "tools/run"}, {"--run-disclaimed", ""},
      {"--run-disclaimed", "true"},  // nothing is searched on PATH
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(json(args).dump());
    const auto result = run({.args = args});
    EXPECT_EQ(result.status, 64);
    EXPECT_EQ(result.err, USAGE_LINE);
    EXPECT_EQ(result.out, "");
  }
}

TEST(Launcher, ExitStatusAsAShellReportsIt) {
  const struct {
    const char* script;
    int status;
  } cases[] = {
      {"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -KILL $$", 137}, {"kill -TERM $$", 143},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto result = run({.args = {"--run-disclaimed", "/bin/sh", "-c", c.script}});
    EXPECT_EQ(result.status, c.status);
    EXPECT_FALSE(result.killedBySignal);
  }
}

TEST(Launcher, SpawnFailureNamesTheError) {
  Sandbox box;
  box.writeFile("not-executable", "#!/bin/sh\n");
  const struct {
    std::string path;
    int error;
  } cases[] = {{"/nonexistent/program", ENOENT}, {box.path("not-executable"), EACCES}};
  for (const auto& c : cases) {
    const auto result = run({.args = {"--run-disclaimed", c.path}});
    EXPECT_EQ(result.status, 127);
    EXPECT_EQ(result.err, "Could not start " + c.path + ": " + std::strerror(c.error) + "\n");
  }
}

TEST(Launcher, ArgumentsReachTheChildUnchanged) {
  const std::vector<std::string> passed = {"two words", "", "--lock", "ü/\\\"", " "};
  std::vector<std::string> args = {"--run-disclaimed", QH_PRINT_ARGS};
  args.insert(args.end(), passed.begin(), passed.end());
  const auto result = run({.args = args, .env = {"QH_EXIT_STATUS=7"}});
  EXPECT_EQ(result.status, 7);
  std::vector<std::string> expected = {QH_PRINT_ARGS};  // the full path comes first
  expected.insert(expected.end(), passed.begin(), passed.end());
  EXPECT_EQ(splitNul(result.out), expected);
}

TEST(Launcher, DisclaimsWhereTheSystemOffersIt) {
  Sandbox box;
  const auto log = box.path("disclaim.log");
  const auto result = run({.args = {"--run-disclaimed", "/bin/sh", "-c", "exit 5"},
                           .env = {std::string("LD_PRELOAD=") + QH_DISCLAIM_PROBE, "QH_DISCLAIM_LOG=" + log,
                                   // a sanitiser runtime insists on coming first; the probe is harmless
                                   "ASAN_OPTIONS=verify_asan_link_order=0"}});
  EXPECT_EQ(result.status, 5);
  // Called once, by the launcher (the child shell has no reason to), with live attributes.
  EXPECT_EQ(box.readFile(log).value_or(""), "attributes=initialised flags=0 disclaim=1\n");
}

TEST(Launcher, StartsWithoutTheDisclaimWhereItIsMissing) {
  Sandbox box;
  const auto log = box.path("disclaim.log");
  const auto result = run({.args = {"--run-disclaimed", "/bin/sh", "-c", "exit 5"},
                           .env = {"QH_DISCLAIM_LOG=" + log}});
  EXPECT_EQ(result.status, 5);
  EXPECT_FALSE(box.readFile(log).has_value());
}

}  // namespace
}  // namespace qh::test
