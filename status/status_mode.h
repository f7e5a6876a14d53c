#pragma once
// "--computer-status" and "--computer-request-screen": what this process may do, and
// asking for screen-recording permission. Neither reads standard input.

namespace qh {

// Writes {"ok": true, "input": …, "screen": …} and ends the process with status 0.
[[noreturn]] void runStatusMode();

// Asks for screen-recording permission and writes {"ok": true, "granted": …}; ends the
// process with status 0.
[[noreturn]] void runRequestScreenMode();

}  // namespace qh
