#include "keyboard/layout_keys.h"

#include <gtest/gtest.h>

#include "platform/modifiers.h"
#include "platform/sim/sim_key_layout.h"

namespace qh {
namespace {

sim::SimKeyLayout layoutOf(const char* definition) { return sim::SimKeyLayout(nlohmann::json::parse(definition)); }

TEST(LayoutKeys, FirstHitWinsByStateThenKeyCode) {
  const auto layout = layoutOf(R"({
    "deadKeys": {"acute": {"alone": "´", "compose": {"e": "é"}}},
    "keys": {
      "3": ["x", "X", "y", "z"],
      "5": ["y", "x", "ß", "q"],
      "7": ["", "!", {"dead": "acute"}, "ß"],
      "9": [null, "é", "e\u0301", "€"],
      "12": "z"
    }})");
  const auto keys = buildLayoutKeys(&layout, 40);
  const struct {
    std::u16string character;
    std::optional<KeyEntry> entry;
  } cases[] = {
      {u"x", KeyEntry{3, 0}},            // key 5 with Shift comes too late
      {u"y", KeyEntry{5, 0}},            // no modifier beats key 3's Option
      {u"z", KeyEntry{12, 0}},           // no modifier beats key 3's Shift+Option
      {u"X", KeyEntry{3, SHIFT}},
      {u"!", KeyEntry{7, SHIFT}},        // key 7 types nothing without modifiers
      {u"ß", KeyEntry{5, ALT}},          // Option beats Shift+Option
      {u"q", KeyEntry{5, SHIFT | ALT}},
      {u"é", KeyEntry{9, SHIFT}},        // the decomposed spelling under Option is the same key
      {u"e\u0301", KeyEntry{9, SHIFT}},
      {u"€", KeyEntry{9, SHIFT | ALT}},
      {u"´", std::nullopt},              // a dead key enters nothing
      {u"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.character.begin(), c.character.end()));
    EXPECT_EQ(keys.find(c.character), c.entry);
  }
  EXPECT_EQ(keys.size(), 9u);
}

// Answers what the test gives it, and checks how the table asks.
class ScriptedLayout final : public platform::UnicodeKeyLayout {
 public:
  std::int32_t translate(std::uint16_t keyCode, platform::KeyAction action, std::uint32_t state, std::uint32_t type,
                         std::uint32_t options, std::uint32_t& deadKeyState, std::size_t maxLength,
                         std::u16string& text) const override {
    ++calls;
    EXPECT_EQ(action, platform::KeyAction::down);
    EXPECT_EQ(type, 44u);
    EXPECT_EQ(options, 0u);
    EXPECT_EQ(deadKeyState, 0u);  // never carried over from the previous key
    EXPECT_EQ(maxLength, 8u);
    text.clear();
    if (state != 0) return platform::TRANSLATE_OK;
    if (keyCode == 1) return platform::TRANSLATE_PARAMETER_ERROR;
    if (keyCode == 2) deadKeyState = 1;
    if (keyCode <= 3) text = u"a";  // key 1 fails and key 2 is dead: key 3 is the first hit
    if (keyCode == 4) text = u"12345678";
    return platform::TRANSLATE_OK;
  }
  mutable int calls = 0;
};

TEST(LayoutKeys, SkipsFailedAndDeadTranslationsAndAsksFor512) {
  ScriptedLayout layout;
  const auto keys = buildLayoutKeys(&layout, 44);
  EXPECT_EQ(layout.calls, 512);
  EXPECT_EQ(keys.find(u"a"), (KeyEntry{0, 0}));
  EXPECT_EQ(keys.find(u"12345678"), (KeyEntry{4, 0}));
  EXPECT_EQ(keys.size(), 2u);
}

TEST(LayoutKeys, NoUnicodeKeyDataGivesAnEmptyTable) { EXPECT_EQ(buildLayoutKeys(nullptr, 40).size(), 0u); }

TEST(LayoutKeys, BuiltInLayouts) {
  const auto us = buildLayoutKeys(sim::builtInLayout("us"), 40);
  const auto de = buildLayoutKeys(sim::builtInLayout("de"), 40);
  const struct {
    const LayoutKeys& keys;
    std::u16string character;
    std::optional<KeyEntry> entry;
  } cases[] = {
      {us, u"a", KeyEntry{0, 0}},
      {us, u"A", KeyEntry{0, SHIFT}},
      {us, u"+", KeyEntry{69, 0}},  // the keypad's plus needs no Shift
      {us, u"*", KeyEntry{67, 0}},
      {us, u"=", KeyEntry{24, 0}},  // lower than the keypad's equals
      {us, u"\r", KeyEntry{36, 0}},
      {us, u"\u0003", KeyEntry{76, 0}},
      {us, u"å", KeyEntry{0, ALT}},
      {us, u"Å", KeyEntry{0, SHIFT | ALT}},
      {us, u"´", KeyEntry{14, SHIFT | ALT}},  // Option-E is dead; with Shift it types the accent
      {us, u"é", std::nullopt},               // only through the dead key
      {us, u"\u00A0", KeyEntry{49, ALT}},
      {de, u"z", KeyEntry{16, 0}},
      {de, u"y", KeyEntry{6, 0}},
      {de, u"@", KeyEntry{37, ALT}},
      {de, u"/", KeyEntry{75, 0}},  // the keypad's slash beats Shift-7
      {de, u"&", KeyEntry{22, SHIFT}},
      {de, u"|", KeyEntry{26, ALT}},
      {de, u"\\", KeyEntry{26, SHIFT | ALT}},
      {de, u"ß", KeyEntry{27, 0}},
      {de, u"^", KeyEntry{22, SHIFT | ALT}},  // the circumflex key itself is dead
      {de, u"´", std::nullopt},
      {de, u"é", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.character.begin(), c.character.end()));
    EXPECT_EQ(c.keys.find(c.character), c.entry);
  }
}

}  // namespace
}  // namespace qh
