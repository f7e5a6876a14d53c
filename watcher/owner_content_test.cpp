#include "watcher/owner_content.h"

#include <gtest/gtest.h>

#include <string>

namespace qh {
namespace {

using nlohmann::json;

TEST(OwnerContent, OnlyAnObjectOrArrayInUtf8IsAnOwner) {
  const struct {
    std::string content;
    json expected;
  } cases[] = {
      {"{\"pid\":4242,\"label\":\"a\\/b\"}\n", json{{"pid", 4242}, {"label", "a/b"}}},
      {"[1,\"x\"]", json::array({1, "x"})},
      {"42\n", nullptr},                         // a bare number is no record
      {"\"owner\"", nullptr},
      {"held by someone\n", nullptr},
      {"", nullptr},
      {"{\"pid\":12", nullptr},                  // cut short while being written
      {"{\"label\":\"\xe9\"}", nullptr},         // not UTF-8
      {"{\"pid\":1,\"pid\":2}", nullptr},        // a repeated key
      {std::string(100000, '['), nullptr},       // hostile nesting costs a scan, no more
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ownerFromContent(c.content), c.expected) << c.content.substr(0, 40);
  }
}

}  // namespace
}  // namespace qh
