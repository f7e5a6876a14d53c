#include "base/arguments.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

void setArgs(std::vector<std::string> args) {
  args.insert(args.begin(), "/path/to/quillaven-helper");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  setArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(Arguments, ValueAfterTheFirstOccurrence) {
  const struct {
    std::vector<std::string> args;
    std::optional<std::string> lock;
  } cases[] = {
      {{}, std::nullopt},
      {{"--lock"}, std::nullopt},
      {{"--lock", "/tmp/a"}, "/tmp/a"},
      {{"--label", "--lock", "/tmp/a"}, "/tmp/a"},
      {{"--lock", "--label"}, "--label"},
      {{"--lock", ""}, ""},
      {{"--lock", "/a", "--lock", "/b"}, "/a"},
      {{"--lock", "--lock"}, "--lock"},
      {{"--LOCK", "/a"}, std::nullopt},
  };
  for (const auto& c : cases) {
    setArgs(c.args);
    EXPECT_EQ(argument("--lock"), c.lock);
  }
  setArgs({"--selftest", "x"});
  EXPECT_EQ(arguments(), (std::vector<std::string>{"--selftest", "x"}));
}

}  // namespace
}  // namespace qh
