#pragma once
// "--run-disclaimed <absolute path> [arguments…]": starts a program so that it answers for
// its own privacy permissions, waits for it and ends with its status as a shell reports it.

namespace qh {

[[noreturn]] void runLauncherMode();

// The exit status a POSIX shell reports for a wait status: the child's own status, or
// 128 plus the number of the signal that ended it.
int shellStatus(int waitStatus);

}  // namespace qh
