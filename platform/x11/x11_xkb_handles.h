#pragma once
// Owning handles for libxkbcommon's reference-counted objects, released through the
// library's table (x11_input_libraries.h): an object exists only where the library made
// it, so the table is there.
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

#include "platform/x11/x11_input_libraries.h"

namespace qh::platform::x11 {

struct XkbUnref {
  void operator()(xkb_context* context) const { xkbCommon()->contextUnref(context); }
  void operator()(xkb_keymap* keymap) const { xkbCommon()->keymapUnref(keymap); }
  void operator()(xkb_state* state) const { xkbCommon()->stateUnref(state); }
  void operator()(xkb_compose_table* table) const { xkbCommon()->composeTableUnref(table); }
  void operator()(xkb_compose_state* state) const { xkbCommon()->composeStateUnref(state); }
};

using XkbContext = std::unique_ptr<xkb_context, XkbUnref>;
using XkbKeymap = std::unique_ptr<xkb_keymap, XkbUnref>;
using XkbState = std::unique_ptr<xkb_state, XkbUnref>;
using XkbComposeTable = std::unique_ptr<xkb_compose_table, XkbUnref>;
using XkbComposeState = std::unique_ptr<xkb_compose_state, XkbUnref>;

// A context that writes nothing to standard error: the tool's only output is its JSON.
// Null without libxkbcommon.
XkbContext quietXkbContext();

// The compose table of the locale the environment names (LC_ALL, LC_CTYPE, LANG, the
// first that is set), else of "en_US.UTF-8", else of "C"; null when none loads.
XkbComposeTable composeTableForEnvironment(xkb_context* context);

}  // namespace qh::platform::x11
