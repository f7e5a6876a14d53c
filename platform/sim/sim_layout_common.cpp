// Keys that type the same on every built-in layout of the simulated desktop: Tab, space,
// Delete, Escape, the numeric keypad (but for its decimal key, which follows the layout)
// and the function, arrow and editing keys with the control characters they produce.
// Each built-in layout adds its own keys over these.
#include "platform/sim/sim_key_layout.h"

namespace qh::sim {

const char* layoutIndependentKeys() {
  return R"json({
    "48": "\t",
    "49": [" ", " ", "\u00A0", "\u00A0"],
    "51": "\b",
    "53": "\u001B",
    "67": "*",
    "69": "+",
    "71": "\u001B",
    "75": "/",
    "76": "\u0003",
    "78": "-",
    "81": "=",
    "82": "0", "83": "1", "84": "2", "85": "3", "86": "4",
    "87": "5", "88": "6", "89": "7", "91": "8", "92": "9",
    "96": "\u0010", "97": "\u0010", "98": "\u0010", "99": "\u0010", "100": "\u0010",
    "101": "\u0010", "103": "\u0010", "105": "\u0010", "107": "\u0010", "109": "\u0010",
    "111": "\u0010", "113": "\u0010", "118": "\u0010", "120": "\u0010", "122": "\u0010",
    "114": "\u0005",
    "115": "\u0001",
    "116": "\u000B",
    "117": "\u007F",
    "119": "\u0004",
    "121": "\u000C",
    "123": "\u001C",
    "124": "\u001D",
    "125": "\u001F",
    "126": "\u001E"
})json";
}

}  // namespace qh::sim
