#pragma once
// How late the kernel may let the calling thread run after a sleep. Linux lets a sleep end
// up to 50 µs after its deadline by default, to batch wake-ups, and a thread woken while
// another process runs waits for that one's time slice to end; for pauses that a person
// waits through (thousands of 5 ms pauses in a row, the pauses between a pointer action's
// events) both are a cost, not a saving.

namespace qh {

// Asks the kernel to wake the calling thread as close to its deadlines as it can (a timer
// slack of 1 ns) and to let it run as soon as it wakes (the shortest time slice, which
// the kernel lets take the CPU from a thread with a longer one; no more CPU time than
// before). A pause still never ends before its deadline. The thread's policy and nice
// value stay as they are; where there is no such setting, nothing changes.
void wakeOnTime();

}  // namespace qh
