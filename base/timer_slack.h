#pragma once
// How late the kernel may wake the calling thread from a sleep. Linux lets a sleep end up
// to 50 µs after its deadline by default, to batch wake-ups; for thousands of 5 ms pauses
// in a row that is a cost the person waits through, not a saving.

namespace qh {

// Asks the kernel to wake the calling thread as close to its deadlines as it can (a slack
// of 1 ns). A pause still never ends before its deadline. Does nothing where there is no
// such setting.
void wakeOnTime();

}  // namespace qh
