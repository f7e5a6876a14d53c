#pragma once
// A thread doing work that only fills the time others leave idle (the PNG's opening strip,
// compressed while the window's rows are still being read) must not take a core from the
// work it waits on: the reading thread, and the display server serving it, which run at
// the usual priority.

namespace qh {

// Lowers the calling thread's scheduling priority a little, where the system allows it per
// thread; does nothing elsewhere or when refused.
void lowerThisThreadsPriority();

}  // namespace qh
