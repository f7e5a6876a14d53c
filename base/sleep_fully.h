#pragma once
// A pause that lasts as long as asked, whatever signals arrive meanwhile.
#include <cstdint>

namespace qh {

// Sleeps `microseconds` in all. usleep ends at the first signal handled, which would
// shorten a pause that another app relies on (the gap between key strokes, say).
void sleepFully(std::int64_t microseconds);

}  // namespace qh
