// Typing in a headless sway session: the tool's keys come from a keyboard of its own on
// the tool's seat, with a keymap it writes, so any character types. foot windows witness
// what they receive (terminal_log.h): typed text arrives as its UTF-8 bytes, Return as "\r".
#include <gtest/gtest.h>

#include "tests/harness.h"
#include "tests/wayland/terminal_log.h"
#include "tests/wayland/sway_desktop.h"
#include "tests/x11/x_command_output.h"
#include "tests/x11/x_eventually.h"

namespace qh::test {
namespace {

json keyboard(json request) {
  return lastLine(run({.args = {"--computer-input"}, .input = request.dump()}));
}

json typeInto(const std::string& appId, const std::string& text) {
  return keyboard({{"type", "type"}, {"targetBundleId", appId}, {"text", text}});
}

// More distinct characters than one keymap has spare keys for: several keymaps in turn.
std::string manyCharacters() {
  std::string text;
  for (char32_t c = 0x4e00; c < 0x4e00 + 300; ++c) {  // CJK ideographs, three UTF-8 bytes each
    text += char(0xe0 | (c >> 12));
    text += char(0x80 | ((c >> 6) & 0x3f));
    text += char(0x80 | (c & 0x3f));
  }
  return text;
}

// The bytes that arrive after `seen`, once `expected` many have.
std::string arrivedAfter(const TerminalLog& log, std::size_t seen, std::size_t expected) {
  std::string bytes;
  eventually([&] {
    bytes = log.bytes().substr(std::min(seen, log.bytes().size()));
    return bytes.size() >= expected;
  }, 5);
  return bytes;
}

TEST(WaylandKeyboard, TypedTextArrivesExactly) {
  SwayDesktop desktop;
  TerminalLog typed(desktop, "qh.keyboard.typed");
  ASSERT_FALSE(desktop.waitForWindow(typed.pid()).is_null());
  const struct {
    std::string text;
    std::string arrives;
  } cases[] = {
      {"Hello, World! 123 ~`|\\", "Hello, World! 123 ~`|\\"},
      {"café à la crème, naïve Ñ", "café à la crème, naïve Ñ"},
      {"Привет, мир", "Привет, мир"},
      {"😀 👍🏽 ✓", "😀 👍🏽 ✓"},
      {"two\nlines\tand a tab", "two\rlines\tand a tab"},
      {manyCharacters(), manyCharacters()},
  };
  std::size_t seen = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(typeInto("qh.keyboard.typed", c.text), json({{"ok", true}})) << c.text;
    EXPECT_EQ(arrivedAfter(typed, seen, c.arrives.size()), c.arrives);
    seen += c.arrives.size();
  }
}

// Each stroke carries exactly its own modifiers, as the terminal shows them.
TEST(WaylandKeyboard, KeyCombinationsCarryTheirModifiers) {
  SwayDesktop desktop;
  TerminalLog typed(desktop, "qh.keyboard.keys");
  ASSERT_FALSE(desktop.waitForWindow(typed.pid()).is_null());
  const struct {
    json request;
    std::string arrives;
  } cases[] = {
      {{{"key", "c"}, {"using", {"control down"}}}, "\x03"},
      {{{"key", "a"}, {"using", {"shift down"}}}, "A"},
      {{{"key", "x"}, {"using", {"option down"}}}, "\x1bx"},  // Alt, as the terminal sends it
      {{{"key", "a"}}, "a"},
      {{{"keyCode", 36}}, "\r"},       // Return
      {{{"keyCode", 51}}, "\x7f"},     // Delete: Backspace
      {{{"keyCode", 123}}, "\x1b[D"},  // left arrow
  };
  std::size_t seen = 0;
  for (const auto& c : cases) {
    json request = c.request;
    request["type"] = "key";
    request["targetBundleId"] = "qh.keyboard.keys";
    EXPECT_EQ(keyboard(request), json({{"ok", true}})) << request.dump();
    EXPECT_EQ(arrivedAfter(typed, seen, c.arrives.size()), c.arrives) << request.dump();
    seen += c.arrives.size();
  }
}

// The person puts their focus on an earlier window; the tool's seat, whose focus a new
// window took, follows it there, and the person's focus stays.
TEST(WaylandKeyboard, KeysFollowThePersonsFocus) {
  SwayDesktop desktop;
  TerminalLog first(desktop, "qh.keyboard.first");
  ASSERT_FALSE(desktop.waitForWindow(first.pid()).is_null());
  TerminalLog second(desktop, "qh.keyboard.second");
  ASSERT_FALSE(desktop.waitForWindow(second.pid()).is_null());
  ASSERT_TRUE(desktop.command("[app_id=qh.keyboard.first] focus"));

  EXPECT_EQ(typeInto("qh.keyboard.first", "to the first"), json({{"ok", true}}));
  EXPECT_EQ(arrivedAfter(first, 0, 12), "to the first");
  EXPECT_TRUE(second.bytes().empty());
  const json seats = json::parse(outputOf("swaymsg --raw -t get_seats"));
  for (const auto& seat : seats) EXPECT_EQ(seat["focus"], desktop.waitForWindow(first.pid())["id"]) << seat["name"];
}

TEST(WaylandKeyboard, AnotherAppInFrontStopsTheTyping) {
  SwayDesktop desktop;
  TerminalLog behind(desktop, "qh.keyboard.behind");
  ASSERT_FALSE(desktop.waitForWindow(behind.pid()).is_null());
  TerminalLog front(desktop, "qh.keyboard.front");
  ASSERT_FALSE(desktop.waitForWindow(front.pid()).is_null());
  EXPECT_EQ(typeInto("qh.keyboard.behind", "nothing")["code"], "app_changed");
  EXPECT_EQ(typeInto("qh.keyboard.front", "x"), json({{"ok", true}}));
  EXPECT_EQ(arrivedAfter(front, 0, 1), "x");
  EXPECT_TRUE(behind.bytes().empty());
}

// An X client through Xwayland takes keys from the window with the X focus, which follows
// the person's seat: the tool's seat follows it too.
TEST(WaylandKeyboard, AnXwaylandWindowGetsTheText) {
  SwayDesktop desktop;
  TerminalLog xterm(desktop, "QhKeyboardXterm", MouseReports::none, Terminal::xterm);
  ASSERT_FALSE(desktop.waitForWindow(xterm.pid()).is_null());
  TerminalLog later(desktop, "qh.keyboard.later");
  ASSERT_FALSE(desktop.waitForWindow(later.pid()).is_null());
  ASSERT_TRUE(desktop.command("[class=QhKeyboardXterm] focus"));
  EXPECT_EQ(typeInto("QhKeyboardXterm", "xé ж!"), json({{"ok", true}}));
  EXPECT_EQ(arrivedAfter(xterm, 0, 8), "xé ж!");
  EXPECT_TRUE(later.bytes().empty());
}

// A GTK 3 entry gets its keyboard as the tool's keyboard appears, and reads its keymap a
// moment later: the first key typed must still arrive.
TEST(WaylandKeyboard, AGtkEntryGetsEveryKey) {
  SwayDesktop desktop;
  const std::string log = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/zenity.out";
  const pid_t entry = desktop.start({"sh", "-c", "exec zenity --entry --text=qh > '" + log + "'"});
  ASSERT_FALSE(desktop.waitForWindow(entry).is_null());
  EXPECT_EQ(typeInto("zenity", "Çava ok\n"), json({{"ok", true}}));
  EXPECT_TRUE(eventually([&] { return outputOf("cat '" + log + "'") == "Çava ok\n"; }, 5))
      << outputOf("cat '" + log + "'");
}

}  // namespace
}  // namespace qh::test
