// Characters that no key types, written into spare keycodes and typed with XTest into an
// xterm that runs `cat > file`; afterwards the keymap is what it was.
#include "tests/x11/keyboard/keyboard_session.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/x11/x11_display.h"
#include "platform/x11/x11_spare_keys.h"
#include "tests/x11/x_programs.h"

namespace qh::test {
namespace {

using platform::x11::SpareKeyMapping;

constexpr KeyCode RETURN_KEY = 36;  // evdev: KEY_ENTER + 8

std::string fileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool waitForFile(const std::string& path, const std::string& expected, double seconds = 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (fileText(path) == expected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return fileText(path) == expected;
}

void tap(Display* dpy, KeyCode key, bool shifted = false) {
  const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
  if (shifted) XTestFakeKeyEvent(dpy, shift, True, 0);
  XTestFakeKeyEvent(dpy, key, True, 0);
  XTestFakeKeyEvent(dpy, key, False, 0);
  if (shifted) XTestFakeKeyEvent(dpy, shift, False, 0);
  XFlush(dpy);
}

void tap(Display* dpy, const platform::x11::KeyAtLevel& key) { tap(dpy, key.keycode, key.shifted); }

// Keycodes without any symbol: the spare keys a keymap offers.
std::size_t emptyKeycodes(const std::vector<KeySym>& keymap, Display* dpy) {
  int minKeycode = 0, maxKeycode = 0;
  XDisplayKeycodes(dpy, &minKeycode, &maxKeycode);
  const std::size_t perKeycode = keymap.size() / static_cast<std::size_t>(maxKeycode - minKeycode + 1);
  std::size_t empty = 0;
  for (std::size_t at = 0; at < keymap.size(); at += perKeycode)
    empty += std::all_of(keymap.begin() + at, keymap.begin() + at + perKeycode, [](KeySym k) { return k == NoSymbol; });
  return empty;
}

std::string utf8(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xe0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

class X11SpareKeys : public testing::Test {
 protected:
  void SetUp() override {
    useSessionDisplay(session_);
    dpy_ = platform::x11::openPrivateDisplay();
    ASSERT_NE(dpy_, nullptr);
    char dir[] = "/tmp/qh-spare-keys-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    file_ = dir_ + "/typed";
  }
  void TearDown() override {
    if (dpy_) XCloseDisplay(dpy_);
    unlink(file_.c_str());
    rmdir(dir_.c_str());
  }

  // An xterm in front whose shell copies what is typed into the file.
  void startTypist() {
    const pid_t pid = session_.start({"xterm", "-e", "sh", "-c", "stty -echo; cat > '" + file_ + "'"});
    const Window window = session_.waitForWindow(pid);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(session_.waitUntilActive(window));
    // The shell runs once the file exists: keys before that would go to a terminal still
    // setting up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (access(file_.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(access(file_.c_str(), F_OK), 0);
  }

  void typeMapped(const std::u32string& text, const std::map<char32_t, platform::x11::KeyAtLevel>& keys) {
    for (const char32_t c : text) {
      const auto key = keys.find(c);
      ASSERT_NE(key, keys.end());
      tap(dpy_, key->second);
    }
  }

  XSession session_;
  Display* dpy_ = nullptr;
  std::string dir_, file_;
};

TEST_F(X11SpareKeys, TypesCyrillicJapaneseAndSymbolsAndRestoresTheKeymap) {
  startTypist();
  const auto before = keymapOf(dpy_);
  const std::u32string text = U"Привет, 日本語! €✓→";
  {
    SpareKeyMapping spare(dpy_);
    // Two characters to each key without symbols.
    EXPECT_EQ(spare.capacity(), 2 * emptyKeycodes(before, dpy_));
    ASSERT_GE(spare.capacity(), 15u);
    const auto keys = spare.map(text);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.size(), 15u);  // distinct characters, each once
    std::set<KeyCode> keycodes;
    for (const auto& [character, key] : keys) keycodes.insert(key.keycode);
    EXPECT_EQ(keycodes.size(), 8u);  // the last one alone on its key
    // The default keymap's spare keys lie apart; all are written in one change.
    EXPECT_EQ(spare.changesOfLastMap(), 1);
    EXPECT_NE(keymapOf(dpy_), before);
    typeMapped(text, keys);
    tap(dpy_, RETURN_KEY);
    EXPECT_TRUE(waitForFile(file_, utf8(text) + "\n")) << fileText(file_);
    EXPECT_TRUE(spare.restore());
    EXPECT_EQ(keymapOf(dpy_), before);
  }
  EXPECT_EQ(keymapOf(dpy_), before);
}

TEST_F(X11SpareKeys, MapsInBatchesWhenAskedForFewerKeysAtOnce) {
  startTypist();
  const auto before = keymapOf(dpy_);
  const std::u32string text = U"щука ёж юг яма";
  {
    SpareKeyMapping spare(dpy_);
    const auto batches = platform::x11::batchesInTypingOrder(text, 3);
    ASSERT_GT(batches.size(), 3u);
    std::size_t at = 0;
    for (const auto& batch : batches) {
      const auto keys = spare.map(batch);
      ASSERT_EQ(keys.size(), batch.size());
      // Type as far as this batch's keys reach.
      while (at < text.size() && keys.count(text[at])) tap(dpy_, keys.at(text[at++]));
    }
    EXPECT_EQ(at, text.size());
    tap(dpy_, RETURN_KEY);
    EXPECT_TRUE(waitForFile(file_, utf8(text) + "\n")) << fileText(file_);
  }  // restored by the destructor
  EXPECT_EQ(keymapOf(dpy_), before);
}

TEST_F(X11SpareKeys, TooManyCharactersOrNoCharactersChangeNothing) {
  const auto before = keymapOf(dpy_);
  SpareKeyMapping spare(dpy_);
  std::u32string many;
  for (std::size_t i = 0; i <= spare.capacity(); ++i) many.push_back(static_cast<char32_t>(0x4e00 + i));
  EXPECT_TRUE(spare.map(many).empty());
  EXPECT_EQ(spare.changesOfLastMap(), 0);
  EXPECT_EQ(keymapOf(dpy_), before);
  // Nor do code points that are no characters.
  EXPECT_TRUE(spare.map(U"a\xd800").empty());
  EXPECT_TRUE(spare.map(std::u32string{}).empty());
  EXPECT_EQ(keymapOf(dpy_), before);
}

TEST_F(X11SpareKeys, AProcessEndingThroughExitRestoresTheKeymap) {
  const auto before = keymapOf(dpy_);
  const pid_t child = fork();
  if (child == 0) {
    Display* own = XOpenDisplay(nullptr);
    // Never destroyed: only the exit hook can restore.
    auto* spare = new SpareKeyMapping(own);
    const bool mapped = spare->map(U"ЖЗ").size() == 2 && keymapOf(own) != before;
    std::exit(mapped ? 0 : 3);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child could not map its characters";
  EXPECT_EQ(keymapOf(dpy_), before);
}

}  // namespace
}  // namespace qh::test
