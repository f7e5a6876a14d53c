#pragma once
// "--computer-pointer": one pointer action inside the captured window of the approved app.
namespace qh {

// Reads the request from standard input, validates it, performs the action and answers
// with overlay lines and one result object. Always exits with status 0, unless a signal
// that ends the process arrives before the action can be cancelled cleanly.
[[noreturn]] void runPointerMode();

}  // namespace qh
