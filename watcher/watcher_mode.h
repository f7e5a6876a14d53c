#pragma once
// The dictation shortcut watcher, the default mode: follows the global input state, turns
// taps of Shift+Option into "chord" lines (or "suppressed" ones), owns the lock file, and
// ends when the host closes its standard input.
#include <string>

namespace qh {

// The pace of the polls where the backend cannot tell when the input changes.
inline constexpr unsigned IDLE_PERIOD_US = 33333;    // between polls, no modifier down
inline constexpr unsigned ACTIVE_PERIOD_US = 16667;  // between polls while one is down

[[noreturn]] void runWatcherMode(const std::string& lockPath);

// Milliseconds on the monotonic clock.
double nowMs();

}  // namespace qh
