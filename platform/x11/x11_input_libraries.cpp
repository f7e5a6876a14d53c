#include "platform/x11/x11_input_libraries.h"

#include "platform/x11/x11_library_symbols.h"

namespace qh::platform::x11 {
namespace {

void bindXInput(LibrarySymbols& library, XInputFunctions& xi) {
  library.bind(xi.queryVersion, "XIQueryVersion");
  library.bind(xi.queryDevice, "XIQueryDevice");
  library.bind(xi.freeDeviceInfo, "XIFreeDeviceInfo");
  library.bind(xi.selectEvents, "XISelectEvents");
  library.bind(xi.changeHierarchy, "XIChangeHierarchy");
  library.bind(xi.setFocus, "XISetFocus");
  library.bind(xi.warpPointer, "XIWarpPointer");
  library.bind(xi.openDevice, "XOpenDevice");
  library.bind(xi.closeDevice, "XCloseDevice");
}

void bindXTest(LibrarySymbols& library, XTestFunctions& xtest) {
  library.bind(xtest.queryExtension, "XTestQueryExtension");
  library.bind(xtest.fakeDeviceKeyEvent, "XTestFakeDeviceKeyEvent");
  library.bind(xtest.fakeDeviceButtonEvent, "XTestFakeDeviceButtonEvent");
}

void bindScreenSaver(LibrarySymbols& library, ScreenSaverFunctions& saver) {
  library.bind(saver.queryExtension, "XScreenSaverQueryExtension");
  library.bind(saver.allocInfo, "XScreenSaverAllocInfo");
  library.bind(saver.queryInfo, "XScreenSaverQueryInfo");
}

void bindXkbContext(LibrarySymbols& library, XkbCommonFunctions& xkb) {
  library.bind(xkb.contextNew, "xkb_context_new");
  library.bind(xkb.contextRef, "xkb_context_ref");
  library.bind(xkb.contextUnref, "xkb_context_unref");
  library.bind(xkb.contextSetLogLevel, "xkb_context_set_log_level");
  library.bind(xkb.contextSetLogFn, "xkb_context_set_log_fn");
}

void bindXkbKeymap(LibrarySymbols& library, XkbCommonFunctions& xkb) {
  library.bind(xkb.keymapRef, "xkb_keymap_ref");
  library.bind(xkb.keymapUnref, "xkb_keymap_unref");
  library.bind(xkb.keymapModGetIndex, "xkb_keymap_mod_get_index");
  library.bind(xkb.keymapMinKeycode, "xkb_keymap_min_keycode");
  library.bind(xkb.keymapMaxKeycode, "xkb_keymap_max_keycode");
  library.bind(xkb.keymapKeyGetSymsByLevel, "xkb_keymap_key_get_syms_by_level");
  library.bind(xkb.keysymGetName, "xkb_keysym_get_name");
  library.bind(xkb.keysymToUtf8, "xkb_keysym_to_utf8");
  library.bind(xkb.utf32ToKeysym, "xkb_utf32_to_keysym");
}

void bindXkbState(LibrarySymbols& library, XkbCommonFunctions& xkb) {
  library.bind(xkb.stateNew, "xkb_state_new");
  library.bind(xkb.stateUnref, "xkb_state_unref");
  library.bind(xkb.stateUpdateMask, "xkb_state_update_mask");
  library.bind(xkb.stateUpdateKey, "xkb_state_update_key");
  library.bind(xkb.stateSerializeMods, "xkb_state_serialize_mods");
  library.bind(xkb.stateKeyGetOneSym, "xkb_state_key_get_one_sym");
  library.bind(xkb.stateKeyGetUtf8, "xkb_state_key_get_utf8");
}

void bindXkbCompose(LibrarySymbols& library, XkbCommonFunctions& xkb) {
  library.bind(xkb.composeTableNewFromLocale, "xkb_compose_table_new_from_locale");
  library.bind(xkb.composeTableUnref, "xkb_compose_table_unref");
  library.bind(xkb.composeStateNew, "xkb_compose_state_new");
  library.bind(xkb.composeStateUnref, "xkb_compose_state_unref");
  library.bind(xkb.composeStateFeed, "xkb_compose_state_feed");
  library.bind(xkb.composeStateGetStatus, "xkb_compose_state_get_status");
  library.bind(xkb.composeStateGetUtf8, "xkb_compose_state_get_utf8");
  library.bind(xkb.composeStateGetOneSym, "xkb_compose_state_get_one_sym");
}

void bindXkbCommon(LibrarySymbols& library, XkbCommonFunctions& xkb) {
  bindXkbContext(library, xkb);
  bindXkbKeymap(library, xkb);
  bindXkbState(library, xkb);
  bindXkbCompose(library, xkb);
}

void bindXkbCommonX11(LibrarySymbols& library, XkbCommonX11Functions& xkb) {
  library.bind(xkb.setupXkbExtension, "xkb_x11_setup_xkb_extension");
  library.bind(xkb.coreKeyboardDeviceId, "xkb_x11_get_core_keyboard_device_id");
  library.bind(xkb.keymapNewFromDevice, "xkb_x11_keymap_new_from_device");
}

}  // namespace

const XInputFunctions* xinput() { return loadedOnce<XInputFunctions, bindXInput>("libXi.so.6"); }

const XTestFunctions* xtest() { return loadedOnce<XTestFunctions, bindXTest>("libXtst.so.6"); }

const ScreenSaverFunctions* screenSaver() { return loadedOnce<ScreenSaverFunctions, bindScreenSaver>("libXss.so.1"); }

const XkbCommonFunctions* xkbCommon() { return loadedOnce<XkbCommonFunctions, bindXkbCommon>("libxkbcommon.so.0"); }

const XkbCommonX11Functions* xkbCommonX11() {
  return loadedOnce<XkbCommonX11Functions, bindXkbCommonX11>("libxkbcommon-x11.so.0");
}

}  // namespace qh::platform::x11
