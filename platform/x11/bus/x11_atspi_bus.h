#pragma once
// The connection to the desktop's accessibility bus (AT-SPI), opened on first use. Without a
// reachable bus every question about elements inside windows has no answer, and the backend
// answers from X alone.
#include <atspi/atspi.h>

namespace qh::platform::x11 {

// Whether the bus could be joined; joins it on the first call.
bool atspiAvailable();

// How long each later call to an app may wait for its answer. The limit is process-wide in
// libatspi, so the last value set counts for every app.
void setAtspiCallTimeout(float seconds);

// Takes the error of a libatspi call: true when there was none; frees it otherwise.
bool atspiSucceeded(GError*& error);

}  // namespace qh::platform::x11
