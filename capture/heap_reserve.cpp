#include "capture/heap_reserve.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace qh {

#if defined(__GLIBC__)

void keepLargeBlocksInOneHeap() {
  // Blocks up to 256 MB come from the heap instead of mappings of their own, the heap's
  // top is never trimmed, and threads share the main heap instead of making their own.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_ARENA_MAX, 1);
}

void reserveHeap(std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  constexpr std::uintptr_t PAGE = 4096;
  if (bytes < 4 * PAGE) return;
  void* block = std::malloc(bytes);
  if (!block) return;
  // Only whole pages inside the block; a kernel without the advice (before 5.14) refuses
  // it, and the pages are then faulted in one by one as before.
  const auto first = (reinterpret_cast<std::uintptr_t>(block) + PAGE - 1) & ~(PAGE - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(PAGE - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
  std::free(block);  // back to the heap, which keeps it for the buffers to come
#else
  (void)bytes;
#endif
}

#else

void keepLargeBlocksInOneHeap() {}
void reserveHeap(std::size_t) {}

#endif

}  // namespace qh
