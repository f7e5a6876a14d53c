#pragma once
// The capture process's memory, prepared for a one-shot run that fills a few large buffers
// (the window's pixels, the filtered rows, the PNG, its base64 and the answer line). Each
// first touch of a fresh page is a page fault, and on a virtual machine a fault costs
// microseconds: a 1456 × 819 capture touched about 3 000 pages and spent a third of its
// time entering the kernel for them. Kept in one heap and faulted in with one call, the
// same pages cost a fraction of that.
#include <cstddef>

namespace qh {

// Every thread allocates from one heap that keeps large blocks and never gives memory
// back: a freed buffer's pages serve the next one. Call before starting any thread.
void keepLargeBlocksInOneHeap();

// Sets up `bytes` of heap ahead of use, in one call to the kernel. Nothing happens where
// the system cannot do it.
void reserveHeap(std::size_t bytes);

}  // namespace qh
