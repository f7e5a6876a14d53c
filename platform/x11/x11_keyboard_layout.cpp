// The keyboard layout on X11: the X server's current XKB keymap, in the group the tool's own
// keyboard types in, read afresh for every request through libxkbcommon over a connection
// of its own (the keymap is fetched in a handful of requests, about 0.4 ms). No X server, or
// one without XKB, is a layout without Unicode key data, which the keyboard tool treats as a
// layout it cannot type with; so is one without libxkbcommon-x11 or libxkbcommon.
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <memory>

#include "platform/keyboard_layout.h"
#include "platform/x11/x11_xkb_handles.h"
#include "platform/x11/x11_xkb_layout.h"
#include "platform/x11/x11_backend.h"

namespace qh::platform {
namespace {

// The type of an ANSI keyboard, whose positions the key code table follows. The
// translation does not depend on it.
constexpr std::uint32_t ANSI_KEYBOARD = 40;

struct XcbDisconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

std::shared_ptr<const UnicodeKeyLayout> serverLayout() {
  const auto* xkbX11 = x11::xkbCommonX11();
  if (!xkbX11) return nullptr;
  XcbConnection connection(xcb_connect(nullptr, nullptr));
  if (!connection || xcb_connection_has_error(connection.get())) return nullptr;
  if (!xkbX11->setupXkbExtension(connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                 XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
    return nullptr;
  const auto device = xkbX11->coreKeyboardDeviceId(connection.get());
  if (device < 0) return nullptr;
  const auto context = x11::quietXkbContext();
  if (!context) return nullptr;
  x11::XkbKeymap keymap(
      xkbX11->keymapNewFromDevice(context.get(), connection.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) return nullptr;
  // The first group, whichever the person has selected: the tool's keys come from a master
  // keyboard of its own, whose state starts in the first group and stays there (locking
  // another group on it does not change the group its events carry). A table read in the
  // person's group would name keys that type the first group's characters.
  const xkb_layout_index_t group = 0;
  // The context lives as long as the loader that may still need it.
  std::shared_ptr<xkb_context> shared(x11::xkbCommon()->contextRef(context.get()), x11::XkbUnref());
  return std::make_shared<x11::XkbUnicodeLayout>(
      keymap.get(), group, [shared] { return x11::composeTableForEnvironment(shared.get()); });
}

class X11KeyboardLayout final : public KeyboardLayout {
 public:
  std::shared_ptr<const UnicodeKeyLayout> currentUnicodeLayout() override { return serverLayout(); }
  std::uint32_t keyboardType() override { return ANSI_KEYBOARD; }
};

}  // namespace

KeyboardLayout& x11KeyboardLayout() {
  static X11KeyboardLayout instance;
  return instance;
}

}  // namespace qh::platform
