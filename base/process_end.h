#pragma once
// Work that must be done before the process ends, though it ends by _exit (see endProcess):
// giving back what it borrowed from the system for the duration of one run, such as an
// input device it added to the display server, which would otherwise outlive the process.
namespace qh {

// Registers `hook` to run once when the process ends through endProcess. Hooks run on the
// ending thread, after the last line is out, latest registration first.
void atProcessEnd(void (*hook)());

// Runs the registered hooks once; later calls do nothing. endProcess calls it.
void runProcessEndHooks();

}  // namespace qh
