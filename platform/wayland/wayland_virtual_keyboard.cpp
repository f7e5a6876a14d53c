#include "platform/wayland/wayland_virtual_keyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "base/process_end.h"
#include "base/sleep_fully.h"
#include "platform/wayland/wayland_compositor_ipc.h"
#include "platform/wayland/wayland_keymap.h"
#include "platform/wayland/wayland_tool_seat.h"

namespace qh::platform::wayland {
namespace {

// A client that has just been given the seat's new keyboard takes a moment to read its
// keymap: GTK drops a key that comes before. One wait, once per process, covers it.
constexpr unsigned NEW_KEYBOARD_WAIT_MICROSECONDS = 50'000;

// The keymap in a memory file, as the protocol hands it over.
int keymapFile(const std::string& text) {
  const int fd = memfd_create("quillaven-keymap", MFD_CLOEXEC);
  if (fd < 0) return -1;
  const std::size_t size = text.size() + 1;  // with its terminating NUL, as XKB readers expect
  if (write(fd, text.c_str(), size) != static_cast<ssize_t>(size)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether the tool's seat has its focus on the window that has the person's; absent when
// the person's focus is on no window.
std::optional<bool> toolSeatOnPersonsFocus(std::uint32_t& personsWindow) {
  const auto desktop = readDesktop();
  if (!desktop || !desktop->focusedWindow) return std::nullopt;
  personsWindow = *desktop->focusedWindow;
  const auto tool = desktop->seatFocus.find(toolSeatName());
  return tool != desktop->seatFocus.end() && tool->second == personsWindow;
}

std::unique_ptr<VirtualKeyboard>& made() {
  static std::unique_ptr<VirtualKeyboard> keyboard;
  return keyboard;
}

}  // namespace

VirtualKeyboard* VirtualKeyboard::make() {
  Connection* connection = wayland::connection();
  const NamedSeat* seat = connection ? toolSeat(*connection) : nullptr;
  if (!seat || !connection->virtualKeyboards) return nullptr;
  auto* device = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(connection->virtualKeyboards, seat->seat);
  made().reset(new VirtualKeyboard(*connection, device));
  if (!made()->upload({})) {
    zwp_virtual_keyboard_v1_destroy(device);
    made().reset();
    return nullptr;
  }
  atProcessEnd([] { made()->release(); });
  sleepFully(NEW_KEYBOARD_WAIT_MICROSECONDS);
  return made().get();
}

VirtualKeyboard* VirtualKeyboard::instance() {
  static VirtualKeyboard* const keyboard = make();
  return keyboard;
}

VirtualKeyboard::VirtualKeyboard(Connection& connection, zwp_virtual_keyboard_v1* device)
    : connection_(connection), device_(device) {}

bool VirtualKeyboard::followPersonsFocus() {
  std::uint32_t window = 0;
  const auto following = toolSeatOnPersonsFocus(window);
  if (!following) return false;
  if (*following) return true;
  return focus(window) && toolSeatOnPersonsFocus(window) == true;
}

namespace {

// Whether the focus key's binding is in the compositor: a process that ends while it is
// (a signal between the binding and its removal) removes it on the way out.
bool focusKeyBound = false;

void unbindFocusKey() {
  if (!focusKeyBound) return;
  if (auto* ipc = compositorIpc()) ipc->bindFocusKey(FOCUS_KEYSYM, std::nullopt);
  focusKeyBound = false;
}

}  // namespace

bool VirtualKeyboard::focus(std::uint32_t windowId) {
  auto* ipc = compositorIpc();
  if (!ipc) return false;
  static const bool hooked = (atProcessEnd(unbindFocusKey), true);
  (void)hooked;
  focusKeyBound = true;  // before asking: an answer lost on the way may still have bound it
  if (!ipc->bindFocusKey(FOCUS_KEYSYM, windowId)) {
    unbindFocusKey();
    return false;
  }
  modifiers(0);
  key(focusKey(), true);
  key(focusKey(), false);
  settle();
  unbindFocusKey();
  return true;
}

void VirtualKeyboard::prepareText(const std::u32string& text) {
  upcoming_ = text;
  upload(text.substr(0, spareKeyCount()));
}

bool VirtualKeyboard::upload(const std::u32string& characters) {
  const auto keymap = toolKeymap(characters);
  if (!keymap) return false;
  const int fd = keymapFile(keymap->text);
  if (fd < 0) return false;
  zwp_virtual_keyboard_v1_keymap(device_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                 static_cast<std::uint32_t>(keymap->text.size() + 1));
  close(fd);
  spareKeys_ = keymap->spareKeys;
  settle();
  return true;
}

// The character's spare key; when the keymap lacks it, the next batch of the text coming
// is written, beginning with it.
std::optional<std::uint32_t> VirtualKeyboard::keyFor(char32_t character) {
  if (const auto it = spareKeys_.find(character); it != spareKeys_.end()) return it->second;
  const auto from = upcoming_.find(character);
  std::u32string batch(1, character);
  if (from != std::u32string::npos) batch = upcoming_.substr(from, spareKeyCount());
  if (!upload(batch)) return std::nullopt;
  const auto it = spareKeys_.find(character);
  return it == spareKeys_.end() ? std::nullopt : std::optional(it->second);
}

bool VirtualKeyboard::press(std::uint32_t linuxKey, const std::optional<std::u32string>& text, std::uint32_t mask) {
  std::vector<std::uint32_t> keys;
  if (text) {
    for (const char32_t character : *text) {
      const auto spare = keyFor(character);
      if (!spare) return false;
      keys.push_back(*spare);
    }
    // Typed: no longer coming.
    if (const auto at = upcoming_.find(*text); at != std::u32string::npos) upcoming_.erase(0, at + text->size());
  } else {
    keys.push_back(linuxKey);
  }
  if (keys.empty()) return false;
  modifiers(mask);
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    key(keys[i], true);
    key(keys[i], false);
  }
  key(keys.back(), true);
  held_ = keys.back();
  settle();
  return true;
}

void VirtualKeyboard::release() {
  if (held_) key(*held_, false);
  held_.reset();
  modifiers(0);
  settle();
}

void VirtualKeyboard::key(std::uint32_t linuxKey, bool pressed) {
  zwp_virtual_keyboard_v1_key(device_, eventTime(), linuxKey,
                              pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

void VirtualKeyboard::modifiers(std::uint32_t mask) { zwp_virtual_keyboard_v1_modifiers(device_, mask, 0, 0, 0); }

void VirtualKeyboard::settle() { wl_display_roundtrip(connection_.display); }

}  // namespace qh::platform::wayland
