#pragma once
// The capture process's memory, prepared for a one-shot run that fills a few large buffers
// (the window's pixels, the drawing's bands, the filtered rows, the deflate state, the PNG,
// its base64 and the answer line). Each first touch of a fresh page is a page fault, and on
// a virtual machine a fault costs microseconds: a 1456 × 819 capture touched about 3 300
// pages and spent a third of its time entering the kernel for them. Kept in one heap that
// is backed by 2 MB pages, the same memory costs a handful of faults.
#include <cstddef>

namespace qh {

// Every thread allocates from one heap that keeps large blocks and never gives memory
// back: a freed buffer's pages serve the next one. Call before starting any thread.
void keepLargeBlocksInOneHeap();

// Prepares `bytes` of heap ahead of use. Where the kernel offers transparent huge pages,
// the heap's next `bytes` are marked for them, and whichever thread touches a 2 MB stretch
// first faults it in whole: one fault for what would be 512. Elsewhere the pages are
// faulted in with one call instead of one fault each. Nothing happens where the system
// can do neither.
void reserveHeap(std::size_t bytes);

}  // namespace qh
