#include "keyboard/keyboard_request.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(InputRequest, RejectsBodiesOfTheWrongShape) {
  const char* rejected[] = {
      "",
      "not json",
      "[]",
      R"("type")",
      R"({"targetBundleId": "a"})",
      R"({"type": "type"})",
      R"({"type": null, "targetBundleId": "a"})",
      R"({"type": "type", "targetBundleId": null})",
      R"({"type": 1, "targetBundleId": "a"})",
      R"({"type": "type", "targetBundleId": "a", "text": 5})",
      R"({"type": "key", "targetBundleId": "a", "key": ["a"]})",
      R"({"type": "key", "targetBundleId": "a", "keyCode": 70000})",
      R"({"type": "key", "targetBundleId": "a", "keyCode": 65536})",
      R"({"type": "key", "targetBundleId": "a", "keyCode": -1})",
      R"({"type": "key", "targetBundleId": "a", "keyCode": 36.5})",
      R"({"type": "key", "targetBundleId": "a", "keyCode": "36"})",
      R"({"type": "key", "targetBundleId": "a", "keyCode": true})",
      R"({"type": "key", "targetBundleId": "a", "using": "command down"})",
      R"({"type": "key", "targetBundleId": "a", "using": ["command down", 1]})",
      R"({"type": "key", "targetBundleId": "a", "using": [null]})",
      R"({"type": "type", "targetBundleId": "a", "background": "true"})",
      R"({"type": "type", "targetBundleId": "a"} {})",
  };
  for (const char* body : rejected) {
    SCOPED_TRACE(body);
    EXPECT_FALSE(decodeInput(body).has_value());
  }
}

TEST(InputRequest, ReadsEveryFieldAndTakesNullAsAbsent) {
  const auto full = decodeInput(
      R"({"type": "key", "targetBundleId": "com.example.notes", "text": "hi", "key": "a", "keyCode": 65535,
          "using": ["command down", "shift down"], "background": true, "Type": 3, "extra": {}})");
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->type, "key");
  EXPECT_EQ(full->targetBundleId, "com.example.notes");
  EXPECT_EQ(full->text, "hi");
  EXPECT_EQ(full->key, "a");
  EXPECT_EQ(full->keyCode, 65535);
  EXPECT_EQ(full->modifierNames, (std::vector<std::string>{"command down", "shift down"}));
  EXPECT_TRUE(full->background);

  const auto sparse = decodeInput(
      R"({"type": "", "targetBundleId": "", "text": null, "key": null, "keyCode": null, "using": null, "background": null})");
  ASSERT_TRUE(sparse.has_value());
  EXPECT_EQ(sparse->type, "");
  EXPECT_FALSE(sparse->text || sparse->key || sparse->keyCode || sparse->modifierNames);
  EXPECT_FALSE(sparse->background);
}

TEST(InputRequest, KeyCodeIsAWholeNumberFromZeroTo65535) {
  const std::pair<const char*, int> accepted[] = {{"0", 0}, {"36", 36}, {"36.0", 36}, {"65535", 65535}};
  for (const auto& [text, code] : accepted) {
    const auto input = decodeInput(std::string(R"({"type": "key", "targetBundleId": "a", "keyCode": )") + text + "}");
    ASSERT_TRUE(input.has_value()) << text;
    EXPECT_EQ(input->keyCode, code);
  }
}

TEST(InputRequest, StringsKeepEmbeddedNuls) {
  const auto input = decodeInput(R"({"type": "type\u0000", "targetBundleId": "a\u0000b", "using": ["shift down\u0000"]})");
  ASSERT_TRUE(input.has_value());
  EXPECT_EQ(input->type, std::string("type\0", 5));
  EXPECT_EQ(input->targetBundleId, std::string("a\0b", 3));
  EXPECT_EQ(input->modifierNames->at(0), std::string("shift down\0", 11));
}

}  // namespace
}  // namespace qh
