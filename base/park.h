#pragma once
// Waiting for the system's completion handlers.

namespace qh {

// Keeps the main thread in its run loop for good. Used once a request has gone to the
// system with a completion handler that ends the process: the handler runs on a thread of
// the system's choosing, and nothing is left for the main thread to do but stay out of
// its way (and run main-thread work, should any be posted).
[[noreturn]] void parkMainThread();

}  // namespace qh
