#pragma once
// "--computer-pointer-overlay": shows the assistant's pointer glyph in an always-on-top
// panel wherever the update lines on standard input put it, until that input ends.

namespace qh {

// Ends the process: 0 when standard input ends or cannot be read, 64 at a malformed line.
[[noreturn]] void runOverlayMode();

}  // namespace qh
