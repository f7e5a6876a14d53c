#pragma once
// The built-in self-test: a fixed catalogue of cases for the chord detector, the capture
// tool's window choice and the pointer tool's event routing, one line per case.
#include "watcher/chord_detector.h"

namespace qh {

// Runs every case in order and writes its line; true when all passed. `detector` is the
// starting state of every chord case (tests pass a deliberately wrong one).
bool runSelfTest(const ChordDetector& detector = {});

// "--selftest": exits 0 when every case passed, 1 otherwise.
[[noreturn]] void runSelftestMode();

}  // namespace qh
