#pragma once
// The input libraries, loaded at run time on the first call that needs one: XInput (the
// tool's own master devices, raw input events), XTest (their events), the screen-saver
// extension (the lock state), libxkbcommon and libxkbcommon-x11 (the keyboard layout). A
// capture or a point request calls none of them, and the module is not linked against
// them, so such a request does not pay for loading them.
// Each library is a table of pointers typed after its own header's declarations, filled
// once, by whichever thread asks first. A library that does not load, or lacks one of the
// functions, is absent as a whole: its accessor answers null, and the callers answer as for
// a server without the extension.
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace qh::platform::x11 {

// libXi: XInput 2 and, for opening a device for XTest, XInput 1.
struct XInputFunctions {
  decltype(&XIQueryVersion) queryVersion;
  decltype(&XIQueryDevice) queryDevice;
  decltype(&XIFreeDeviceInfo) freeDeviceInfo;
  decltype(&XISelectEvents) selectEvents;
  decltype(&XIChangeHierarchy) changeHierarchy;
  decltype(&XISetFocus) setFocus;
  decltype(&XIWarpPointer) warpPointer;
  decltype(&XOpenDevice) openDevice;
  decltype(&XCloseDevice) closeDevice;
};
const XInputFunctions* xinput();

// libXtst.
struct XTestFunctions {
  decltype(&XTestQueryExtension) queryExtension;
  decltype(&XTestFakeDeviceKeyEvent) fakeDeviceKeyEvent;
  decltype(&XTestFakeDeviceButtonEvent) fakeDeviceButtonEvent;
};
const XTestFunctions* xtest();

// libXss.
struct ScreenSaverFunctions {
  decltype(&XScreenSaverQueryExtension) queryExtension;
  decltype(&XScreenSaverAllocInfo) allocInfo;
  decltype(&XScreenSaverQueryInfo) queryInfo;
};
const ScreenSaverFunctions* screenSaver();

// libxkbcommon, with its compose tables.
struct XkbCommonFunctions {
  decltype(&xkb_context_new) contextNew;
  decltype(&xkb_context_ref) contextRef;
  decltype(&xkb_context_unref) contextUnref;
  decltype(&xkb_context_set_log_level) contextSetLogLevel;
  decltype(&xkb_context_set_log_fn) contextSetLogFn;
  decltype(&xkb_keymap_ref) keymapRef;
  decltype(&xkb_keymap_unref) keymapUnref;
  decltype(&xkb_keymap_mod_get_index) keymapModGetIndex;
  decltype(&xkb_keymap_min_keycode) keymapMinKeycode;
  decltype(&xkb_keymap_max_keycode) keymapMaxKeycode;
  decltype(&xkb_keymap_key_get_syms_by_level) keymapKeyGetSymsByLevel;
  decltype(&xkb_keysym_get_name) keysymGetName;
  decltype(&xkb_keysym_to_utf8) keysymToUtf8;
  decltype(&xkb_utf32_to_keysym) utf32ToKeysym;
  decltype(&xkb_state_new) stateNew;
  decltype(&xkb_state_unref) stateUnref;
  decltype(&xkb_state_update_mask) stateUpdateMask;
  decltype(&xkb_state_update_key) stateUpdateKey;
  decltype(&xkb_state_serialize_mods) stateSerializeMods;
  decltype(&xkb_state_key_get_one_sym) stateKeyGetOneSym;
  decltype(&xkb_state_key_get_utf8) stateKeyGetUtf8;
  decltype(&xkb_compose_table_new_from_locale) composeTableNewFromLocale;
  decltype(&xkb_compose_table_unref) composeTableUnref;
  decltype(&xkb_compose_state_new) composeStateNew;
  decltype(&xkb_compose_state_unref) composeStateUnref;
  decltype(&xkb_compose_state_feed) composeStateFeed;
  decltype(&xkb_compose_state_get_status) composeStateGetStatus;
  decltype(&xkb_compose_state_get_utf8) composeStateGetUtf8;
  decltype(&xkb_compose_state_get_one_sym) composeStateGetOneSym;
};
const XkbCommonFunctions* xkbCommon();

// libxkbcommon-x11: the server's keymap.
struct XkbCommonX11Functions {
  decltype(&xkb_x11_setup_xkb_extension) setupXkbExtension;
  decltype(&xkb_x11_get_core_keyboard_device_id) coreKeyboardDeviceId;
  decltype(&xkb_x11_keymap_new_from_device) keymapNewFromDevice;
};
const XkbCommonX11Functions* xkbCommonX11();

}  // namespace qh::platform::x11
