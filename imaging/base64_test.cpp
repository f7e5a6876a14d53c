#include "imaging/base64.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(Base64, StandardVectors) {
  // The test vectors of the standard, plus bytes that use "+", "/" and a NUL.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xfb\xff\xbf", 3), "+/+/"},
      {std::string("\0\0\0\0", 4), "AAAAAA=="},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(base64Encode(bytes), expected) << expected;
}

TEST(Base64, LongInputStaysOnOneLine) {
  const std::string bytes(100000, '\x7f');
  const auto text = base64Encode(bytes);
  EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

}  // namespace
}  // namespace qh
