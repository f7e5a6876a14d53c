#include "platform/sim/sim_key_layout.h"

#include <gtest/gtest.h>

namespace qh::sim {
namespace {

using platform::KeyAction;

struct Typed {
  std::int32_t status;
  std::u16string text;
  std::uint32_t deadKeyState;
};

Typed press(const platform::UnicodeKeyLayout& layout, std::uint16_t keyCode, std::uint32_t state,
            std::uint32_t deadKeyState = 0, std::uint32_t options = 0, std::size_t room = 8,
            KeyAction action = KeyAction::down) {
  std::u16string text = u"stale";
  const auto status = layout.translate(keyCode, action, state, 40, options, deadKeyState, room, text);
  return {status, text, deadKeyState};
}

TEST(SimKeyLayout, DeadKeysWaitForTheNextKey) {
  const auto& us = *builtInLayout("us");
  const auto dead = press(us, 14, platform::KEY_STATE_OPTION);  // Option-E
  EXPECT_EQ(dead.status, platform::TRANSLATE_OK);
  EXPECT_EQ(dead.text, u"");
  ASSERT_NE(dead.deadKeyState, 0u);

  EXPECT_EQ(press(us, 14, 0, dead.deadKeyState).text, u"é");
  EXPECT_EQ(press(us, 14, 0, dead.deadKeyState).deadKeyState, 0u);
  EXPECT_EQ(press(us, 14, platform::KEY_STATE_SHIFT, dead.deadKeyState).text, u"É");
  EXPECT_EQ(press(us, 49, 0, dead.deadKeyState).text, u"´");   // space: the accent alone
  EXPECT_EQ(press(us, 7, 0, dead.deadKeyState).text, u"´x");   // no composition: both
  EXPECT_EQ(press(us, 14, platform::KEY_STATE_OPTION, dead.deadKeyState).text, u"´´");
  EXPECT_EQ(press(us, 14, platform::KEY_STATE_OPTION, 0, platform::TRANSLATE_NO_DEAD_KEYS).text, u"´");
}

TEST(SimKeyLayout, StatesAndErrors) {
  const auto& us = *builtInLayout("us");
  EXPECT_EQ(press(us, 0, 0).text, u"a");
  EXPECT_EQ(press(us, 0, platform::KEY_STATE_SHIFT | 1).text, u"A");  // Command plays no part
  EXPECT_EQ(press(us, 0, platform::KEY_STATE_SHIFT | platform::KEY_STATE_OPTION).text, u"Å");
  EXPECT_EQ(press(us, 52, 0).text, u"");  // no such key
  EXPECT_EQ(press(us, 0, 0, 0, 0, 8, KeyAction::up).text, u"");
  EXPECT_EQ(press(us, 128, 0).status, platform::TRANSLATE_PARAMETER_ERROR);
  EXPECT_EQ(press(us, 0, 0, 99).status, platform::TRANSLATE_PARAMETER_ERROR);
  EXPECT_EQ(press(us, 0, 0, 0, 0, 8, KeyAction::display).status, platform::TRANSLATE_PARAMETER_ERROR);
  const auto tooLong = press(us, 0, 0, 0, 0, 0);
  EXPECT_EQ(tooLong.status, platform::TRANSLATE_OUTPUT_TOO_SMALL);
  EXPECT_EQ(tooLong.text, u"");
}

TEST(SimKeyLayout, MalformedDefinitionsNameTheEntry) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([])", "a layout must be a name or an object"},
      {R"({})", "keyboardLayout.keys: missing"},
      {R"({"keys": {"128": "a"}})", "keyboardLayout.keys.128: key codes run from 0 to 127"},
      {R"({"keys": {"x1": "a"}})", "keyboardLayout.keys.x1: key codes"},
      {R"({"keys": {"1": ["a", "b", "c", "d", "e"]}})", "keyboardLayout.keys.1: must be a string or a list"},
      {R"({"keys": {"1": ["a", 5]}})", "keyboardLayout.keys.1[1]: must be a string, null"},
      {R"({"keys": {"1": [{"dead": "acute"}]}})", "keyboardLayout.keys.1[0]: names no entry of deadKeys: acute"},
      {R"({"deadKeys": {"acute": {}}, "keys": {}})", "keyboardLayout.deadKeys.acute: needs \"alone\""},
  };
  for (const auto& [definition, message] : cases) {
    try {
      SimKeyLayout layout(nlohmann::json::parse(definition));
      ADD_FAILURE() << definition << " was accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace qh::sim
