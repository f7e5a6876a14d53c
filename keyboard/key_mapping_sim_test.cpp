#include "keyboard/key_mapping.h"

#include <gtest/gtest.h>

#include "keyboard/characters.h"
#include "platform/modifiers.h"
#include "platform/sim/sim_key_layout.h"

namespace qh {
namespace {

const LayoutKeys& usKeys() {
  static const LayoutKeys keys = buildLayoutKeys(sim::builtInLayout("us"), 40);
  return keys;
}

Input request(std::string type, std::optional<std::string> text = std::nullopt) {
  Input input;
  input.type = std::move(type);
  input.targetBundleId = "com.example.notes";
  input.text = std::move(text);
  return input;
}

Input keyRequest(std::optional<std::string> key, std::optional<std::uint16_t> keyCode,
                 std::optional<std::vector<std::string>> modifiers) {
  Input input = request("key");
  input.key = std::move(key);
  input.keyCode = keyCode;
  input.modifierNames = std::move(modifiers);
  return input;
}

TEST(KeyMapping, RequestKind) {
  const std::string bmp5000(5000, 'a');
  std::string astral4999 = std::string(4998, 'a') + "\xF0\x9F\x98\x80";  // 5000 units
  const struct {
    Input input;
    RequestKind kind;
  } cases[] = {
      {request("type", "hi"), RequestKind::type},
      {request("type", bmp5000), RequestKind::type},
      {request("type", bmp5000 + "a"), RequestKind::neither},
      {request("type", astral4999), RequestKind::type},
      {request("type", astral4999.substr(1) + "\xF0\x9F\x98\x80"), RequestKind::neither},  // 5001 units
      {request("type", ""), RequestKind::neither},
      {request("type"), RequestKind::neither},
      {request("Type", "hi"), RequestKind::neither},
      {request("key"), RequestKind::key},
      {request("key", "text is ignored"), RequestKind::key},
      {request(std::string("key\0", 4)), RequestKind::neither},
      {request("press"), RequestKind::neither},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requestKind(cases[i].input), cases[i].kind);
  }
}

TEST(KeyMapping, Characters) {
  const struct {
    std::u16string character;
    Stroke stroke;
  } cases[] = {
      {u"a", {0, std::nullopt, 0}},
      {u"A", {0, std::nullopt, SHIFT}},
      {u"\n", {RETURN_KEY, std::nullopt, 0}},
      {u"\r\n", {RETURN_KEY, std::nullopt, 0}},
      {u"\r", {36, std::nullopt, 0}},  // what the table holds for it
      {u"\t", {TAB_KEY, std::nullopt, 0}},
      {u"+", {69, std::nullopt, 0}},
      {u"é", {0, u"é", 0}},
      {u"e\u0301", {0, u"e\u0301", 0}},  // the character as it came
      {u"q\u0301", {0, u"q\u0301", 0}},
      {u"\U0001F469\u200D\U0001F467", {0, u"\U0001F469\u200D\U0001F467", 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.character));
    EXPECT_EQ(strokeForCharacter(c.character, usKeys()), c.stroke);
  }
  EXPECT_EQ(strokeForCharacter(u"a", LayoutKeys{}), (Stroke{0, u"a", 0}));
  EXPECT_EQ(strokeForCharacter(u"\n", LayoutKeys{}), (Stroke{RETURN_KEY, std::nullopt, 0}));
}

TEST(KeyMapping, KeyRequests) {
  using Outcome = std::variant<Stroke, std::string_view>;
  using Names = std::vector<std::string>;
  const struct {
    Input input;
    Outcome outcome;
  } cases[] = {
      {keyRequest("A", std::nullopt, Names{"command down"}), Stroke{0, std::nullopt, SHIFT | CMD}},
      {keyRequest("a", std::nullopt, std::nullopt), Stroke{0, std::nullopt, 0}},
      {keyRequest("Return", 36, Names{"command down", "shift down"}), Stroke{36, std::nullopt, CMD | SHIFT}},
      {keyRequest(std::nullopt, 65535, Names{"control down", "option down", "control down"}),
       Stroke{65535, std::nullopt, CTRL | ALT}},
      {keyRequest("Return", std::nullopt, std::nullopt), CHOOSE_KEY_OR_KEY_CODE},
      {keyRequest("", std::nullopt, std::nullopt), CHOOSE_KEY_OR_KEY_CODE},
      {keyRequest(std::nullopt, std::nullopt, Names{}), CHOOSE_KEY_OR_KEY_CODE},
      {keyRequest(std::nullopt, std::nullopt, Names{"Command down"}), UNKNOWN_MODIFIER},
      {keyRequest("a", 0, Names{"shift down", "Shift down"}), UNKNOWN_MODIFIER},
      {keyRequest("a", std::nullopt, Names{std::string("shift down\0", 11)}), UNKNOWN_MODIFIER},
      {keyRequest("é", std::nullopt, std::nullopt), Stroke{0, u"é", 0}},
      {keyRequest("é", std::nullopt, Names{"command down"}), SHORTCUT_UNAVAILABLE},
      {keyRequest("e\xCC\x81", std::nullopt, std::nullopt), Stroke{0, u"e\u0301", 0}},  // one character
      {keyRequest("Å", std::nullopt, Names{"control down"}), Stroke{0, std::nullopt, SHIFT | ALT | CTRL}},
      {keyRequest("\xC3\x98", std::nullopt, Names{"command down"}), Stroke{31, std::nullopt, SHIFT | ALT | CMD}},
      // The Kelvin sign is canonically a capital K, so it is found as it is, not lowercased.
      {keyRequest("\xE2\x84\xAA", std::nullopt, Names{"command down"}), Stroke{40, std::nullopt, SHIFT | CMD}},
      {keyRequest("\xF0\x9F\x98\x80", std::nullopt, std::nullopt), Stroke{0, u"\U0001F600", 0}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(strokeForKeyRequest(cases[i].input, usKeys()), cases[i].outcome);
  }
}

TEST(KeyMapping, LowercaseFormWhenTheKeyItselfIsMissing) {
  const sim::SimKeyLayout lowerOnly(nlohmann::json::parse(R"({"keys": {"0": ["a"], "1": ["é"]}})"));
  const auto keys = buildLayoutKeys(&lowerOnly, 40);
  using Outcome = std::variant<Stroke, std::string_view>;
  const std::vector<std::string> command = {"command down"};
  EXPECT_EQ(strokeForKeyRequest(keyRequest("A", std::nullopt, command), keys), Outcome(Stroke{0, std::nullopt, CMD}));
  // "E" with a combining acute lowers to a decomposed "é", canonically the key's own.
  EXPECT_EQ(strokeForKeyRequest(keyRequest("E\xCC\x81", std::nullopt, command), keys), Outcome(Stroke{1, std::nullopt, CMD}));
  // Without modifiers an uncovered key goes as its own text, not lowercased.
  EXPECT_EQ(strokeForKeyRequest(keyRequest("B", std::nullopt, std::nullopt), keys), Outcome(Stroke{0, u"B", 0}));
  EXPECT_EQ(strokeForKeyRequest(keyRequest("B", std::nullopt, command), keys), Outcome(SHORTCUT_UNAVAILABLE));
}

TEST(KeyMapping, LayoutWithoutKeyData) {
  const LayoutKeys none;
  EXPECT_EQ(strokeForKeyRequest(keyRequest("a", std::nullopt, std::nullopt), none), (std::variant<Stroke, std::string_view>(Stroke{0, u"a", 0})));
  EXPECT_EQ(strokeForKeyRequest(keyRequest("a", std::nullopt, std::vector<std::string>{"shift down"}), none),
            (std::variant<Stroke, std::string_view>(SHORTCUT_UNAVAILABLE)));
}

}  // namespace
}  // namespace qh
