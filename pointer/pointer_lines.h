#pragma once
// The overlay lines the pointer tool writes; the host relays them to the overlay process.
#include "base/geometry.h"

namespace qh {

// {"type":"pointer_position","x":x,"y":y}, unless the action is in the background.
void showPointer(Point point);

// {"type":"pointer_hide"}, always: it precedes every failure object.
void hidePointer();

}  // namespace qh
