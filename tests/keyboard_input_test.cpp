// "--computer-input" end to end: what reached which app, read from the desktop's journal.
#include <gtest/gtest.h>

#include "tests/harness.h"

namespace qh::test {
namespace {

constexpr std::uint64_t SHIFT = 0x20000, CTRL = 0x40000, ALT = 0x80000, CMD = 0x100000;
constexpr int NOTES = 501, OTHER = 777;

const json OK = {{"ok", true}};
const json BACKGROUND_OK = {{"ok", true}, {"delivery", "accessibility_text"}, {"background", true}};

json failure(const std::string& code, const std::string& message) {
  return {{"ok", false}, {"code", code}, {"message", message}};
}
const json INVALID = failure("invalid_request", "Invalid keyboard input.");
const json APP_CHANGED =
    failure("app_changed", "The app in front changed. No further keys were sent; reopen the intended app and retry.");
const json NOT_RUNNING = failure("app_changed", "The approved app isn't running. Open it and take a fresh screenshot.");
const json NEEDS_FRONT = failure("needs_front", "Keys, Return and Tab need the app in front.");
const json NO_FIELD = failure("needs_front", "The app has no text field ready behind other apps.");
const json NOT_SETTABLE = failure("needs_front", "The focused control doesn't take text behind other apps.");
const json WEB_PAGE = failure("needs_front", "Text in a web page needs the app in front.");

// One key press as it arrived: the key-down and key-up pair, checked to agree.
struct Stroke {
  int keyCode;
  std::uint64_t flags;
  std::optional<std::string> text;
  int pid = NOTES;
  bool operator==(const Stroke&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Stroke& s) {
  return out << "{key " << s.keyCode << ", flags " << std::hex << s.flags << std::dec << ", text "
             << s.text.value_or("(none)") << ", pid " << s.pid << "}";
}

struct Outcome {
  Result result;
  std::vector<Stroke> strokes;
  std::vector<json> axSets;
};

json desktopWithOther() {
  auto desktop = defaultDesktop();
  desktop["apps"].push_back({{"pid", OTHER}, {"bundleId", "com.example.other"}});
  return desktop;
}

// Runs the tool with `body` on standard input.
Outcome typeInto(const json& desktop, const std::string& body) {
  Sandbox box;
  Outcome outcome;
  outcome.result = run({.args = {"--computer-input"}, .input = body, .desktopFile = box.writeDesktop(desktop)});
  const auto posts = box.journal("post");
  EXPECT_EQ(posts.size() % 2, 0u);
  for (std::size_t i = 0; i + 1 < posts.size(); i += 2) {
    const auto& down = posts[i];
    const auto& up = posts[i + 1];
    EXPECT_EQ(down["type"], "keyDown");
    EXPECT_EQ(up["type"], "keyUp");
    for (const char* key : {"keyCode", "flags", "pid"}) EXPECT_EQ(down[key], up[key]) << key;
    EXPECT_EQ(down.value("text", json()), up.value("text", json()));
    Stroke stroke{down["keyCode"].get<int>(), down["flags"].get<std::uint64_t>(), std::nullopt, down["pid"].get<int>()};
    if (down.contains("text")) stroke.text = down["text"].get<std::string>();
    outcome.strokes.push_back(stroke);
  }
  outcome.axSets = box.journal("axSet");
  EXPECT_EQ(outcome.result.status, 0);
  EXPECT_EQ(outcome.result.lines.size(), 1u) << outcome.result.out;
  return outcome;
}

Outcome typeInto(const json& desktop, const json& request) { return typeInto(desktop, request.dump()); }

json typeRequest(const std::string& text) {
  return {{"type", "type"}, {"targetBundleId", "com.example.notes"}, {"text", text}};
}

json keyRequest(json fields) {
  fields["type"] = "key";
  fields["targetBundleId"] = "com.example.notes";
  return fields;
}

TEST(KeyboardInput, TypesTextAsTheLayoutsKeys) {
  const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  const struct {
    std::string text;
    std::vector<Stroke> strokes;
  } cases[] = {
      {"A", {{0, SHIFT}}},
      {"+", {{69, 0}}},  // the keypad's plus, without Shift
      {"ab\r\nabcde", {{0, 0}, {11, 0}, {36, 0}, {0, 0}, {11, 0}, {8, 0}, {2, 0}, {14, 0}}},
      {"a\tb\n", {{0, 0}, {48, 0}, {11, 0}, {36, 0}}},
      {family, {{0, 0, family}}},
      {"q\xCC\x81", {{0, 0, "q\xCC\x81"}}},  // a letter with a combining accent no key types
      {"\xC3\xA9", {{0, 0, "\xC3\xA9"}}},      // only through a dead key
      {"\xC3\xA5", {{0, ALT}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto outcome = typeInto(defaultDesktop(), typeRequest(c.text));
    EXPECT_EQ(outcome.result.lines.at(0), OK);
    EXPECT_EQ(outcome.strokes, c.strokes);
  }
}

TEST(KeyboardInput, PressesKeysWithExactlyTheirModifiers) {
  auto held = defaultDesktop();
  held["input"]["flags"] = SHIFT | CMD;  // held by the person: new events would carry them
  const struct {
    json desktop;
    json request;
    std::vector<Stroke> strokes;
  } cases[] = {
      {held, typeRequest("a"), {{0, 0}}},
      {held, keyRequest({{"keyCode", 36}, {"key", "x"}, {"using", {"command down", "shift down"}}}), {{36, CMD | SHIFT}}},
      {held, keyRequest({{"key", "A"}, {"using", {"command down"}}}), {{0, SHIFT | CMD}}},
      {defaultDesktop(), keyRequest({{"key", "s"}, {"using", {"control down", "option down"}}}), {{1, CTRL | ALT}}},
      {defaultDesktop(), keyRequest({{"key", "\xC3\xA9"}}), {{0, 0, "\xC3\xA9"}}},
      {defaultDesktop(), keyRequest({{"keyCode", 65535}}), {{65535, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.dump());
    const auto outcome = typeInto(c.desktop, c.request);
    EXPECT_EQ(outcome.result.lines.at(0), OK);
    EXPECT_EQ(outcome.strokes, c.strokes);
  }
}

TEST(KeyboardInput, TextOfAtMost5000Utf16Units) {
  // An emoji (two units) and one letter carrying 4997 combining accents: 5000 units, two strokes.
  std::string text = "\xF0\x9F\x98\x80" "e";
  for (int i = 0; i < 4997; ++i) text += "\xCC\x81";
  const auto accepted = typeInto(defaultDesktop(), typeRequest(text));
  EXPECT_EQ(accepted.result.lines.at(0), OK);
  ASSERT_EQ(accepted.strokes.size(), 2u);
  EXPECT_EQ(accepted.strokes[1].text->size(), 1 + 2 * 4997u);

  const auto refused = typeInto(defaultDesktop(), typeRequest(text + "\xCC\x81"));
  EXPECT_EQ(refused.result.lines.at(0), failure("invalid_request", "Choose type or key input."));
  EXPECT_TRUE(refused.strokes.empty());
}

TEST(KeyboardInput, RefusedRequestsPostNothing) {
  auto otherInFront = desktopWithOther();
  otherInFront["frontmost"] = OTHER;
  auto denied = defaultDesktop();
  denied["system"]["postEventAccess"] = false;
  auto noKeyboardEvents = defaultDesktop();
  noKeyboardEvents["events"] = {{"keyboard", false}};
  const std::string unavailable = "That shortcut key is unavailable in the current keyboard layout.";
  const struct {
    json desktop;
    std::string body;
    json answer;
  } cases[] = {
      {defaultDesktop(), "{", INVALID},
      {defaultDesktop(), R"({"type": "key", "targetBundleId": "com.example.notes", "keyCode": 70000})", INVALID},
      {defaultDesktop(), R"({"type": "key", "targetBundleId": "com.example.notes", "keyCode": -1})", INVALID},
      {defaultDesktop(), R"({"type": "key", "targetBundleId": "com.example.notes", "keyCode": 36.5})", INVALID},
      {defaultDesktop(), R"({"type": "key", "targetBundleId": "com.example.notes", "keyCode": "36"})", INVALID},
      {defaultDesktop(), R"({"type": "key", "targetBundleId": null})", INVALID},
      {denied, "[]", INVALID},  // decoding comes before the permission
      {denied, typeRequest("a").dump(),
       failure("accessibility_permission", "Enable Accessibility for the running Quillaven app, then retry.")},
      {defaultDesktop(), R"({"type": "Type", "targetBundleId": "com.example.notes", "text": "a"})",
       failure("invalid_request", "Choose type or key input.")},
      {defaultDesktop(), R"({"type": "type", "targetBundleId": "com.example.notes", "text": ""})",
       failure("invalid_request", "Choose type or key input.")},
      {defaultDesktop(), keyRequest({{"using", {"Command down"}}}).dump(),
       failure("invalid_request", "Unknown keyboard modifier.")},
      {defaultDesktop(), keyRequest({{"key", "Return"}}).dump(), failure("invalid_request", "Choose a key or key code.")},
      {defaultDesktop(), keyRequest({{"key", "\xC3\xA9"}, {"using", {"command down"}}}).dump(),
       failure("invalid_request", unavailable)},
      // Mapping failures come before the check of the app in front.
      {otherInFront, keyRequest({{"key", "\xC3\xA9"}, {"using", {"command down"}}}).dump(),
       failure("invalid_request", unavailable)},
      {otherInFront, typeRequest("a").dump(), APP_CHANGED},
      {defaultDesktop(), R"({"type": "type", "targetBundleId": "", "text": "a"})", APP_CHANGED},
      {noKeyboardEvents, typeRequest("a").dump(), failure("failed", "macOS could not create a keyboard event.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto outcome = typeInto(c.desktop, c.body);
    EXPECT_EQ(outcome.result.lines.at(0), c.answer);
    EXPECT_TRUE(outcome.strokes.empty());
  }
}

TEST(KeyboardInput, StopsWhenAnotherAppComesToTheFront) {
  auto desktop = desktopWithOther();
  // Each stroke is two posts: the switch happens right after the third stroke.
  desktop["timeline"] = json::array({{{"afterPosts", 6}, {"patch", {{"frontmost", OTHER}}}}});
  const auto outcome = typeInto(desktop, typeRequest("abcdef"));
  EXPECT_EQ(outcome.result.lines.at(0), APP_CHANGED);
  EXPECT_EQ(outcome.strokes, (std::vector<Stroke>{{0, 0}, {11, 0}, {8, 0}}));  // all to the notes app
}

TEST(KeyboardInput, OtherLayouts) {
  auto german = defaultDesktop();
  german["keyboardLayout"] = "de";
  auto none = defaultDesktop();
  none["keyboardLayout"] = "none";
  auto inline_ = defaultDesktop();
  inline_["keyboardLayout"] = {{"keys", {{"5", {"x", "X"}}, {"36", "\r"}}}};
  const struct {
    json desktop;
    json request;
    json answer;
    std::vector<Stroke> strokes;
  } cases[] = {
      {german, typeRequest("@/&|\xC3\x9F"), OK, {{37, ALT}, {75, 0}, {22, SHIFT}, {26, ALT}, {27, 0}}},
      {german, typeRequest("zy"), OK, {{16, 0}, {6, 0}}},
      {none, typeRequest("a\n"), OK, {{0, 0, "a"}, {36, 0}}},
      {none, keyRequest({{"key", "a"}}), OK, {{0, 0, "a"}}},
      {none, keyRequest({{"key", "a"}, {"using", {"shift down"}}}),
       failure("invalid_request", "That shortcut key is unavailable in the current keyboard layout."), {}},
      {inline_, typeRequest("xXa"), OK, {{5, 0}, {5, SHIFT}, {0, 0, "a"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.dump());
    const auto outcome = typeInto(c.desktop, c.request);
    EXPECT_EQ(outcome.result.lines.at(0), c.answer);
    EXPECT_EQ(outcome.strokes, c.strokes);
  }
}

TEST(KeyboardInput, LayoutTheDesktopCannotDescribe) {
  for (const json& layout : {json("fr"), json({{"keys", {{"200", "a"}}}})}) {
    Sandbox box;
    auto desktop = defaultDesktop();
    desktop["keyboardLayout"] = layout;
    const auto result = run({.args = {"--computer-input"}, .input = typeRequest("a").dump(),
                             .desktopFile = box.writeDesktop(desktop)});
    EXPECT_EQ(result.status, 78);
    EXPECT_NE(result.err.find("simulated desktop: keyboardLayout"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(box.journal("post").empty());
  }
}

// The notes app behind another one, its focused field `field` under the window "w42".
json backgroundDesktop() {
  auto desktop = desktopWithOther();
  desktop["frontmost"] = OTHER;
  return desktop;
}

json& element(json& desktop, const std::string& id) {
  for (auto& e : desktop["accessibility"]["elements"]) {
    if (e["id"] == id) return e;
  }
  throw std::runtime_error("no element " + id);
}

// The focused field nested under `depth` generic groups below the window.
json nestedField(int depth) {
  auto desktop = backgroundDesktop();
  std::string parent = "w42";
  for (int i = 0; i < depth; ++i) {
    const auto id = "group" + std::to_string(i);
    desktop["accessibility"]["elements"].push_back({{"id", id}, {"pid", NOTES}, {"role", "AXGroup"}, {"parent", parent}});
    parent = id;
  }
  element(desktop, "field")["parent"] = parent;
  return desktop;
}

json backgroundRequest(const std::string& text) {
  auto request = typeRequest(text);
  request["background"] = true;
  return request;
}

TEST(KeyboardInput, BackgroundTextGoesInOneSetOrNotAtAll) {
  auto notRunning = backgroundDesktop();
  notRunning["apps"][0]["terminated"] = true;
  auto noFocus = backgroundDesktop();
  noFocus["accessibility"]["apps"]["501"].erase("focusedElement");
  auto foreignField = backgroundDesktop();
  element(foreignField, "field")["pid"] = OTHER;
  auto notSettable = backgroundDesktop();
  element(notSettable, "field")["settable"] = json::array();
  auto inWebPage = backgroundDesktop();
  inWebPage["accessibility"]["elements"].push_back({{"id", "page"}, {"pid", NOTES}, {"role", "AXWebArea"}, {"parent", "w42"}});
  element(inWebPage, "field")["parent"] = "page";
  auto refused = backgroundDesktop();
  element(refused, "field")["errors"] = {{"set:AXSelectedText", -25200}};
  const std::string text = "Hello, w\xC3\xB6rld \xF0\x9F\x98\x80";
  const struct {
    const char* name;
    json desktop;
    json request;
    json answer;
    std::size_t sets;
  } cases[] = {
      {"success", backgroundDesktop(), backgroundRequest(text), BACKGROUND_OK, 1},
      {"a key", backgroundDesktop(), keyRequest({{"key", "a"}, {"background", true}}), NEEDS_FRONT, 0},
      {"a tab", backgroundDesktop(), backgroundRequest("a\tb"), NEEDS_FRONT, 0},
      {"a carriage return", backgroundDesktop(), backgroundRequest("a\rb"), NEEDS_FRONT, 0},
      {"a line feed", backgroundDesktop(), backgroundRequest("a\nb"), NEEDS_FRONT, 0},
      {"empty", backgroundDesktop(), backgroundRequest(""), NEEDS_FRONT, 0},
      {"5001 units", backgroundDesktop(), backgroundRequest(std::string(5001, 'a')), NEEDS_FRONT, 0},
      {"not running", notRunning, backgroundRequest(text), NOT_RUNNING, 0},
      {"no bundle id", backgroundDesktop(), {{"type", "type"}, {"targetBundleId", ""}, {"text", "a"}, {"background", true}},
       NOT_RUNNING, 0},
      {"no focused element", noFocus, backgroundRequest(text), NO_FIELD, 0},
      {"another process's element", foreignField, backgroundRequest(text), NOT_SETTABLE, 0},
      {"not settable", notSettable, backgroundRequest(text), NOT_SETTABLE, 0},
      {"inside a web area", inWebPage, backgroundRequest(text), WEB_PAGE, 0},
      // The field, 62 groups, the window and the app: 64 ancestors, and the walk stops.
      {"64 ancestors", nestedField(62), backgroundRequest(text), WEB_PAGE, 0},
      {"63 ancestors", nestedField(61), backgroundRequest(text), BACKGROUND_OK, 1},
      {"a refused set", refused, backgroundRequest(text), failure("input_unverified",
       "The app did not confirm the text. Take a fresh screenshot before deciding whether to retry."), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto outcome = typeInto(c.desktop, c.request);
    EXPECT_EQ(outcome.result.lines.at(0), c.answer);
    EXPECT_TRUE(outcome.strokes.empty());
    ASSERT_EQ(outcome.axSets.size(), c.sets);
    if (c.sets == 1) {
      EXPECT_EQ(outcome.axSets[0]["element"], "field");
      EXPECT_EQ(outcome.axSets[0]["attribute"], "AXSelectedText");
      EXPECT_EQ(outcome.axSets[0]["value"], text);
    }
  }
}

}  // namespace
}  // namespace qh::test
