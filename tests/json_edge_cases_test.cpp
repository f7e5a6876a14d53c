// The JSON edge cases end to end, for every mode that reads a JSON request: each case is
// built from a mode's plain request and must get that mode's own invalid-request answer,
// or, where the text is accepted, exactly the answer of the plain request (or the mode's
// answer for a value that matches nothing). docs/json-input.md lists the verdicts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace qh::test {
namespace {

// What a run shows the host: exit status, output lines, and where the overlay put its panel.
struct Answer {
  int status = -1;
  std::vector<json> lines;
  std::vector<json> origins;
  bool operator==(const Answer&) const = default;
};

void PrintTo(const Answer& a, std::ostream* os) {
  *os << "status " << a.status << ", lines " << json(a.lines).dump() << ", origins " << json(a.origins).dump();
}

json failure(const std::string& code, const std::string& message) {
  return {{"ok", false}, {"code", code}, {"message", message}};
}
const json HIDE = {{"type", "pointer_hide"}};

// A mode and its plain request. In the template, {INT} stands for a whole-number field
// (a number field where the mode has none), {ZERO} for a number field whose plain value is
// 0, and {STR} for a string field (an ignored key where the mode has none).
struct Mode {
  std::string name;
  std::string argument;
  std::string pattern;
  std::string integer, text;
  std::string repeatedMember;  // one of the request's members, as written
  Answer invalid;              // the mode's invalid-request answer
  Answer unmatched;            // the answer when a decoded value matches nothing
};

const std::string BUNDLE = "com.example.notes";

std::vector<Mode> modes() {
  const std::string bounds = R"({"x":{ZERO},"y":40,"width":230,"height":408})";
  return {
      {"capture", "--computer-capture",
       R"({"display":{"x":{ZERO},"y":0,"width":1512,"height":982},"bundleId":"{STR}","maxEdge":{INT}})", "120",
       BUNDLE, R"("maxEdge":120)", {0, {failure("invalid_request", "Invalid window capture request.")}, {}},
       {0,
        {failure("app_changed", "The approved window changed. Reopen the intended app and take a fresh screenshot.")},
        {}}},
      {"point", "--computer-point", R"({"x":{ZERO},"y":{INT},"note":"{STR}"})", "200", "note", R"("y":200)",
       {0, {{{"ok", false}, {"message", "Invalid pointer position."}}}, {}},
       {0,
        {{{"ok", false},
          {"message", "macOS could not identify the app at that point. Take a fresh screenshot and retry."}}},
        {}}},
      {"pointer", "--computer-pointer",
       R"({"type":"move","targetBundleId":"{STR}","targetPid":{INT},"windowId":42,"windowBounds":)" + bounds +
           R"(,"x":100,"y":200})",
       "501", BUNDLE, R"("windowId":42)",
       {0, {HIDE, failure("invalid_request", "Take a fresh screenshot before using the Quillaven pointer.")}, {}},
       {0,
        {HIDE, failure("app_changed",
                       "The captured window moved or focus changed. Take a fresh screenshot before continuing.")},
        {}}},
      {"input", "--computer-input", R"({"type":"key","targetBundleId":"{STR}","keyCode":{INT},"pad":{ZERO}})", "36",
       BUNDLE, R"("keyCode":36)", {0, {failure("invalid_request", "Invalid keyboard input.")}, {}},
       {0,
        {failure("app_changed",
                 "The app in front changed. No further keys were sent; reopen the intended app and retry.")},
        {}}},
      {"overlay", "--computer-pointer-overlay", R"({"type":"{STR}","x":{ZERO},"y":{INT}})", "300",
       "pointer_position", R"("y":300)", {64, {}, {}}, {64, {}, {}}},
  };
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct Parts {
  std::string integer = "", zero = "0", textSuffix = "";
};

std::string request(const Mode& mode, const Parts& parts) {
  std::string text = replaced(mode.pattern, "{INT}", parts.integer.empty() ? mode.integer : parts.integer);
  text = replaced(text, "{ZERO}", parts.zero);
  return replaced(text, "{STR}", mode.text + parts.textSuffix);
}

std::string plain(const Mode& mode) { return request(mode, {}); }

// Adds `member` as the object's last member.
std::string withMember(const std::string& text, const std::string& member) {
  std::string out = text;
  out.insert(out.rfind('}'), "," + member);
  return out;
}

// The window and its accessibility element start at x 0, so that a zero in any field
// names the same place as -0 does.
json edgeDesktop() {
  json desktop = defaultDesktop();
  desktop["windows"][0]["bounds"]["x"] = 0;
  desktop["accessibility"]["elements"][0]["frame"]["x"] = 0;
  return desktop;
}

// The overlay reads lines and never ends by itself on a good one: the line is written, and
// the answer taken once it ended or once its panel move reached the journal.
Answer overlayAnswer(Sandbox& box, const std::string& desktop, const std::string& line) {
  Process overlay({.args = {"--computer-pointer-overlay"}, .desktopFile = desktop});
  overlay.write(line + "\n");
  // The overlay writes nothing, so this returns when it ended, or after the whole wait.
  const auto start = std::chrono::steady_clock::now();
  overlay.nextLine(0.5);
  const bool stillRunning = std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(450);
  for (int i = 0; stillRunning && i < 500 && box.journal("panel").empty(); ++i) usleep(10000);
  overlay.closeInput();
  Answer answer;
  answer.status = overlay.wait().status;
  for (const auto& call : box.journal("panel")) {
    if (call["call"] == "setFrameOrigin") answer.origins.push_back({call["x"], call["y"]});
  }
  return answer;
}

Answer answerOf(const Mode& mode, const std::string& input) {
  Sandbox box;
  const auto desktop = box.writeDesktop(edgeDesktop());
  if (mode.name == "overlay") return overlayAnswer(box, desktop, input);
  const auto result = run({.args = {mode.argument}, .input = input, .desktopFile = desktop});
  EXPECT_FALSE(result.killedBySignal) << mode.name;
  // Lines the pointer tool shows its position with are not part of the verdict.
  std::vector<json> lines;
  for (const auto& line : result.lines) {
    if (!(line.is_object() && line.value("type", "") == "pointer_position")) lines.push_back(line);
  }
  return {result.status, lines, {}};
}

enum class Verdict { plainAnswer, invalidRequest, unmatched };

struct Case {
  std::string name;
  std::function<std::string(const Mode&)> input;
  Verdict verdict;
  // A mode whose verdict differs from the others', and its own.
  std::string otherMode = "";
  Verdict otherVerdict = Verdict::invalidRequest;
};

const std::string TWO_TO_63 = "9223372036854775808";
const std::string TWO_TO_64 = "18446744073709551616";

std::vector<Case> cases() {
  const auto withInteger = [](std::string n) { return [n](const Mode& m) { return request(m, {.integer = n}); }; };
  const auto withZero = [](std::string z) { return [z](const Mode& m) { return request(m, {.zero = z}); }; };
  const auto withText = [](std::string s) { return [s](const Mode& m) { return request(m, {.textSuffix = s}); }; };
  const auto nested = [](int depth) {
    return [depth](const Mode& m) {
      return withMember(plain(m), "\"nest\":" + std::string(depth, '[') + std::string(depth, ']'));
    };
  };
  // The plain request followed by spaces, `size` bytes in all.
  const auto padded = [](std::size_t size) {
    return [size](const Mode& m) {
      const auto text = plain(m);
      return text + std::string(size - text.size(), ' ');
    };
  };
  using V = Verdict;
  return {
      {"the plain request", [](const Mode& m) { return plain(m); }, V::plainAnswer},
      {"a repeated key", [](const Mode& m) { return withMember(plain(m), m.repeatedMember); }, V::invalidRequest},
      {"1.0 for a whole number", [](const Mode& m) { return request(m, {.integer = m.integer + ".0"}); },
       V::plainAnswer},
      {"2^63", withInteger(TWO_TO_63), V::invalidRequest, "point", V::unmatched},  // a float there: no app
      {"2^64", withInteger(TWO_TO_64), V::invalidRequest, "point", V::unmatched},
      {"1e400", withZero("1e400"), V::invalidRequest},
      {"-0", withZero("-0"), V::plainAnswer},
      {"-0.0", withZero("-0.0"), V::plainAnswer},
      {"a lone high surrogate", withText("\\ud800"), V::invalidRequest},
      {"a lone low surrogate", withText("\\udc00"), V::invalidRequest},
      {"reversed surrogates", withText("\\udc00\\ud800"), V::invalidRequest},
      {"a NUL inside the string", withText("\\u0000"), V::unmatched, "point", V::plainAnswer},
      {"raw invalid UTF-8", withText("\xff"), V::invalidRequest},
      {"a byte-order mark first", [](const Mode& m) { return "\xEF\xBB\xBF" + plain(m); }, V::plainAnswer},
      {"a byte-order mark after a space", [](const Mode& m) { return " \xEF\xBB\xBF" + plain(m); },
       V::invalidRequest},
      {"two objects in a row", [](const Mode& m) { return plain(m) + plain(m); }, V::invalidRequest},
      {"a trailing comma", [](const Mode& m) { return withMember(plain(m), ""); }, V::invalidRequest},
      {"nesting to the limit", nested(63), V::plainAnswer},
      {"nesting past the limit", nested(64), V::invalidRequest},
      {"100000 nested [", [](const Mode&) { return std::string(100000, '['); }, V::invalidRequest},
      {"empty input", [](const Mode&) { return std::string(); }, V::invalidRequest},
      // The parser would stop at a NUL as if the text ended there.
      {"a NUL after the value", [](const Mode& m) { return plain(m) + std::string(1, '\0') + "GARBAGE"; },
       V::invalidRequest},
      {"a NUL before the value", [](const Mode& m) { return std::string(1, '\0') + plain(m); }, V::invalidRequest},
      // A request is read up to 1 MiB; an overlay line is shorter still.
      {"a request of 1 MiB", padded(1 << 20), V::plainAnswer, "overlay", V::invalidRequest},
      {"a request of 1 MiB and a byte", padded((1 << 20) + 1), V::invalidRequest},
  };
}

TEST(JsonEdgeCases, EachModeGivesItsOwnVerdict) {
  for (const auto& mode : modes()) {
    const Answer plainAnswer = answerOf(mode, plain(mode));
    // The plain request succeeds, so that matching its answer means acceptance.
    if (mode.name == "overlay") {
      ASSERT_EQ(plainAnswer.status, 0);
      ASSERT_EQ(plainAnswer.origins.size(), 1u);
    } else {
      ASSERT_FALSE(plainAnswer.lines.empty()) << mode.name;
      ASSERT_EQ(plainAnswer.lines.back()["ok"], true) << mode.name << ": " << plainAnswer.lines.back();
    }
    for (const auto& c : cases()) {
      SCOPED_TRACE(mode.name + ": " + c.name);
      const Verdict verdict = c.otherMode == mode.name ? c.otherVerdict : c.verdict;
      const Answer answer = answerOf(mode, c.input(mode));
      switch (verdict) {
        case Verdict::plainAnswer: EXPECT_EQ(answer, plainAnswer); break;
        case Verdict::invalidRequest: EXPECT_EQ(answer, mode.invalid); break;
        case Verdict::unmatched: EXPECT_EQ(answer, mode.unmatched); break;
      }
    }
  }
}

// A host that never stops writing still gets its answer: nothing past the bound is read.
TEST(JsonEdgeCases, AnEndlessRequestIsRefusedWithoutReadingItAll) {
  for (const auto& mode : modes()) {
    if (mode.name == "overlay") continue;  // reads lines, each refused past its own bound
    SCOPED_TRACE(mode.name);
    Sandbox box;
    Process tool({.args = {mode.argument}, .desktopFile = box.writeDesktop(edgeDesktop())});
    tool.write(std::string((1 << 20) + 4096, ' '));  // and the input stays open
    const auto result = tool.wait(10);
    EXPECT_FALSE(result.killedBySignal);
    EXPECT_EQ((Answer{result.status, result.lines, {}}), mode.invalid);
  }
}

}  // namespace
}  // namespace qh::test
