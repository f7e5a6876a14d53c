#pragma once
// Where an app's objects report their extents. Most toolkits answer in screen coordinates;
// GTK 4 knows only its own windows, so it reports every extent (and reads every point of a
// hit test) relative to the top-level window the object lies in, whatever coordinate type
// is asked for.
#include <atspi/atspi.h>

#include <string_view>

namespace qh::platform::x11 {

enum class AtspiPlacement { screen, window };

// The placement of a toolkit from the name and version it gives the bus ("GTK", "4.8.3").
AtspiPlacement toolkitPlacement(std::string_view name, std::string_view version);

// The placement of the app an object belongs to; screen when the app does not say.
AtspiPlacement atspiPlacementOf(AtspiAccessible* object);

}  // namespace qh::platform::x11
