#pragma once
// Readings of the global input state that the watcher's poll and the pointer guard share.
#include <cstdint>

namespace qh {

// The wrapping sum of the left, right and other mouse-press, scroll-wheel and
// system-defined (media and brightness key) counters: everything but key presses.
std::uint32_t otherEvents();

// Whether the left, else the right, else the centre mouse button is down.
bool mouseButtonHeld();

}  // namespace qh
