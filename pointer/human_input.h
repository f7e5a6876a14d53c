#pragma once
// How much a person has clicked, scrolled and typed: the window server's running counts.
#include <cstdint>

namespace qh {

// The wrapping sum of the key-down counter and the counters of otherEvents() (presses of
// any mouse button, scroll-wheel and system-defined events). Moving the mouse, dragging
// and releasing a button do not count, so a person who only moves the mouse does not
// stop an action.
std::uint32_t humanInputCount();

}  // namespace qh
