#pragma once
// "--computer-point": the bundle identifier of the app that owns what is on screen at a
// point. Its failures carry a message but no code.

namespace qh {

// Reads {"x", "y"} from standard input, writes one result and ends with status 0.
[[noreturn]] void runPointMode();

}  // namespace qh
