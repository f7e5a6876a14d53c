// Typing on a real X server through the tool's second master keyboard: text arrives in an
// xterm running `cat > file` byte for byte on the U.S. and German layouts (characters no
// key types and dead-key characters among it), a key's modifiers are exactly its own
// whatever the person holds, the keymap is put back after every request, failed ones
// included, and keys never reach another window.
#include <gtest/gtest.h>

#include "tests/x11/keyboard/keyboard_session.h"
#include "tests/x11/x_eventually.h"
#include "tests/x11/x_programs.h"
#include "tests/x11/x_tool_devices.h"

#include <X11/XKBlib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace qh::test {
namespace {

constexpr const char* APP_CHANGED =
    "The app in front changed. No further keys were sent; reopen the intended app and retry.";

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// An xterm of class `windowClass` running `cat > file` in a UTF-8 locale. In the terminal's
// ordinary line mode a line reaches the file at Return, and Control+U erases the line;
// `raw` hands over every byte at once.
class CatTerminal {
 public:
  CatTerminal(XSession& session, const std::string& windowClass, bool raw = false)
      : file_(testing::TempDir() + "typed-" + std::to_string(getpid()) + "-" + std::to_string(counter_++) + ".txt") {
    std::remove(file_.c_str());
    session.setEnvironment("LC_ALL", "C.UTF-8");
    const std::string command = (raw ? "stty raw -echo; " : "") + std::string("exec cat > ") + file_;
    pid_ = session.start({"xterm", "-class", windowClass, "-geometry", "60x10+100+100", "-fa", "DejaVu Sans Mono",
                          "-fs", "10", "-e", "sh", "-c", command});
    window_ = session.waitForWindow(pid_);
  }
  ~CatTerminal() { std::remove(file_.c_str()); }
  Window window() const { return window_; }
  std::string text() const { return fileText(file_); }

 private:
  static inline int counter_ = 0;
  std::string file_;
  pid_t pid_ = 0;
  Window window_ = 0;
};

json typeRequest(const std::string& bundleId, const std::string& text) {
  return {{"type", "type"}, {"targetBundleId", bundleId}, {"text", text}};
}

json keyRequest(const std::string& bundleId, json key, json using_ = json::array()) {
  json request = {{"type", "key"}, {"targetBundleId", bundleId}, {"using", using_}};
  request[key.is_number() ? "keyCode" : "key"] = key;
  return request;
}

void expectSuccess(const Result& result) {
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.lines, std::vector<json>{json({{"ok", true}})}) << result.out << result.err;
}

Window personsFocus(Display* dpy) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  return focus;
}

// More distinct characters that no U.S. or German key types than the spare keys of a
// default keymap hold (two to a key), so they go in several batches.
const std::string MANY_CHARACTERS = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя ぁあぃいぅうぇえぉおかがきぎく\n";

TEST(X11Typing, TextArrivesExactlyOnTheUsAndGermanLayouts) {
  struct Case {
    const char* layout;
    std::string text;
    int personsGroup = 0;
  };
  const Case cases[] = {
      {"us", "Hello, World! 1+1=2 (ok) [x] {y} <z> ~`^'\"\\|/?\tend\n"},
      // Umlauts and € by the layout's own keys; É, dead-key characters, Cyrillic, Japanese,
      // an emoji and symbols by spare keys.
      {"de", "Grüße 10€ @ {[]} ^ ` ´ éâÉ Привет 日本語 😀 →∑\n"},
      {"us", "Grüße 10€ éâÉ Привет 日本語 😀 →∑ e\u0301\n"},
      {"us", MANY_CHARACTERS},
      // Two characters to a spare key, the second with Shift: a capital on the first level
      // and its small letter on the second arrive as they are, not case-converted.
      {"us", "ЖжяЯ ÑñÅ\n"},
      // The person in the second group: the tool's keyboard still types in the first.
      {"us,ru", "Привет, hello\n", 1},
  };
  XSession session;
  int terminals = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + ": " + c.text);
    ASSERT_EQ(session.run({"setxkbmap", c.layout}), 0);
    ASSERT_TRUE(XkbLockGroup(session.dpy(), XkbUseCoreKbd, c.personsGroup));
    XSync(session.dpy(), False);
    const std::string app = "TypingTarget" + std::to_string(terminals++);
    CatTerminal terminal(session, app);
    ASSERT_NE(terminal.window(), 0u);
    ASSERT_TRUE(session.waitUntilActive(terminal.window()));
    const auto keymapBefore = keymapOf(session.dpy());
    const auto focusBefore = personsFocus(session.dpy());

    expectSuccess(runTool(session, "--computer-input", typeRequest(app, c.text).dump()));
    EXPECT_TRUE(eventually([&] { return terminal.text() == c.text; })) << terminal.text();
    EXPECT_EQ(terminal.text(), c.text);
    EXPECT_EQ(keymapOf(session.dpy()), keymapBefore);
    EXPECT_EQ(personsFocus(session.dpy()), focusBefore);
    EXPECT_EQ(toolDeviceCount(session.dpy()), 0);
  }
}

// The person holds Shift on the core keyboard throughout: it must not reach the tool's
// strokes, which carry exactly the modifiers they name.
TEST(X11Typing, KeysCarryTheirOwnModifiersWhileThePersonHoldsShift) {
  XSession session;
  CatTerminal terminal(session, "ShortcutTarget");
  ASSERT_NE(terminal.window(), 0u);
  ASSERT_TRUE(session.waitUntilActive(terminal.window()));
  ASSERT_EQ(session.run({"xdotool", "keydown", "shift"}), 0);
  const json requests[] = {
      typeRequest("ShortcutTarget", "abc"),
      keyRequest("ShortcutTarget", "u", {"control down"}),  // the terminal erases the line
      typeRequest("ShortcutTarget", "de"),
      keyRequest("ShortcutTarget", "f", {"shift down"}),
      keyRequest("ShortcutTarget", "g"),
      keyRequest("ShortcutTarget", "e", {"option down"}),  // no third level on U.S. keys: e
      typeRequest("ShortcutTarget", "жЖ日本"),              // spare keys' first and second levels
      keyRequest("ShortcutTarget", 36),                    // Return
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request.dump());
    expectSuccess(runTool(session, "--computer-input", request.dump()));
  }
  EXPECT_EQ(session.run({"xdotool", "keyup", "shift"}), 0);
  EXPECT_TRUE(eventually([&] { return !terminal.text().empty(); }));
  EXPECT_EQ(terminal.text(), "deFgeжЖ日本\n");
}

// The person brings another app to the front half way: the tool stops with "app_changed",
// the other app gets no key, and the keymap is back as it was.
TEST(X11Typing, AnAppSwitchStopsTheTypingAndRestoresTheKeymap) {
  XSession session;
  CatTerminal other(session, "OtherApp", /*raw=*/true);
  CatTerminal target(session, "TypingTarget");
  ASSERT_NE(other.window(), 0u);
  ASSERT_NE(target.window(), 0u);
  ASSERT_TRUE(session.waitUntilActive(target.window()));
  const auto keymapBefore = keymapOf(session.dpy());
  std::string text;
  for (int i = 0; i < 60; ++i) text += "ab Привет " + std::to_string(i) + "\n";

  Options options;
  options.args = {"--computer-input"};
  options.env = {session.displayEnv()};
  Process tool(options);
  tool.write(typeRequest("TypingTarget", text).dump());
  tool.closeInput();
  ASSERT_TRUE(eventually([&] { return !target.text().empty(); })) << tool.wait().out;
  // Held still while the other app comes to the front, so the switch falls mid-text.
  tool.signal(SIGSTOP);
  EXPECT_EQ(session.run({"xdotool", "windowactivate", std::to_string(other.window())}), 0);
  EXPECT_TRUE(session.waitUntilActive(other.window()));
  tool.signal(SIGCONT);
  const auto result = tool.wait(60);

  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.lines, std::vector<json>{json({{"ok", false}, {"code", "app_changed"}, {"message", APP_CHANGED}})})
      << result.out;
  EXPECT_EQ(keymapOf(session.dpy()), keymapBefore);
  EXPECT_EQ(toolDeviceCount(session.dpy()), 0);
  const auto typed = target.text();
  EXPECT_LT(typed.size(), text.size());
  EXPECT_EQ(text.substr(0, typed.size()), typed);
  // The other terminal passes on every byte at once: give a stray key time to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(other.text(), "");
}

// A signal that would end the tool (SIGTERM, a terminal's SIGINT or SIGHUP), mid-text,
// ends it by that signal with no line, but only after it let go of its keys, put the
// keymap back and removed its devices.
TEST(X11Typing, EndingSignalMidTextRestoresTheKeymapAndRemovesTheDevices) {
  const struct {
    const char* name;
    int signal;
  } signals[] = {{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}};
  XSession session;
  const auto keymapBefore = keymapOf(session.dpy());
  std::string text;
  for (int i = 0; i < 60; ++i) text += "Привет 日本 " + std::to_string(i) + "\n";

  for (const auto& [name, signal] : signals) {
    SCOPED_TRACE(name);
    const std::string app = std::string("TypingTarget") + name;  // a terminal of its own
    CatTerminal target(session, app);
    ASSERT_NE(target.window(), 0u);
    ASSERT_TRUE(session.waitUntilActive(target.window()));
    Options options;
    options.args = {"--computer-input"};
    options.env = {session.displayEnv()};
    Process tool(options);
    tool.write(typeRequest(app, text).dump());
    tool.closeInput();
    ASSERT_TRUE(eventually([&] { return !target.text().empty(); })) << tool.wait().out;
    tool.signal(signal);
    const auto result = tool.wait(60);

    EXPECT_TRUE(result.killedBySignal);
    EXPECT_EQ(result.status, 128 + signal);
    EXPECT_TRUE(result.lines.empty()) << result.out;
    EXPECT_EQ(keymapOf(session.dpy()), keymapBefore);
    EXPECT_EQ(toolDeviceCount(session.dpy()), 0);
    const auto typed = target.text();
    EXPECT_EQ(text.substr(0, typed.size()), typed);
  }
}

// A key code that names no key of a PC keyboard cannot be pressed: the tool says so, and
// nothing is typed.
TEST(X11Typing, AKeyCodeWithoutAKeyFails) {
  XSession session;
  CatTerminal target(session, "TypingTarget", /*raw=*/true);
  ASSERT_NE(target.window(), 0u);
  ASSERT_TRUE(session.waitUntilActive(target.window()));
  const auto result = runTool(session, "--computer-input", keyRequest("TypingTarget", 66).dump());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.lines,
            std::vector<json>{json({{"ok", false}, {"code", "failed"}, {"message", "macOS could not create a keyboard event."}})});
  expectSuccess(runTool(session, "--computer-input", keyRequest("TypingTarget", "q").dump()));
  EXPECT_TRUE(eventually([&] { return target.text() == "q"; })) << target.text();
}

}  // namespace
}  // namespace qh::test
