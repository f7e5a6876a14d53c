#include "capture/heap_reserve.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string_view>
#endif

namespace qh {

#if defined(__GLIBC__)
namespace {

constexpr std::uintptr_t PAGE = 4096, HUGE_PAGE = std::uintptr_t{2} << 20;

// Whether a region marked with MADV_HUGEPAGE gets huge pages: the system's setting is
// "always" or "madvise" ("never" accepts the advice and ignores it).
bool hugePagesOnAdvice() {
  const int fd = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[64];
  const ssize_t n = read(fd, text, sizeof text);
  close(fd);
  if (n <= 0) return false;
  const std::string_view setting(text, static_cast<std::size_t>(n));
  return setting.find("[always]") != std::string_view::npos || setting.find("[madvise]") != std::string_view::npos;
}

// The whole `unit`-sized stretches inside [begin, end).
void adviseWithin(std::uintptr_t begin, std::uintptr_t end, std::uintptr_t unit, int advice) {
  const auto first = (begin + unit - 1) & ~(unit - 1);
  const auto last = end & ~(unit - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, advice);
}

// Holds the heap from its top up to the next 2 MB boundary, so that the next large block
// starts on the boundary and lies wholly in huge pages. Without it a capture's pixels began
// wherever the heap's top was, up to 2 MB of them in small pages: hundreds of faults. The
// held stretch is address space only (its pages are never touched) and is kept for the
// process's life: freed, it would merge back into the top. Volatile: a block whose pointer
// is never read again would otherwise be optimised away.
void* volatile heldBelowHugePage = nullptr;

void startLargeBlocksOnHugePage(std::size_t bytes) {
  void* probe = std::malloc(bytes);
  if (!probe) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(probe);
  std::free(probe);  // back into the heap's top, where the next blocks come from
  const std::uintptr_t gap = (HUGE_PAGE - begin % HUGE_PAGE) % HUGE_PAGE;
  if (gap < PAGE) return;  // a few small blocks' worth: not worth holding
  // The C library's chunk layout: a request of n bytes takes n + 8 rounded up to 16, so a
  // request of gap − 8 takes exactly `gap`, and the next block's memory begins `gap` past
  // the probe's. Where the layout differs, the block just starts elsewhere, as before.
  heldBelowHugePage = std::malloc(gap - sizeof(std::size_t));
}

}  // namespace

void keepLargeBlocksInOneHeap() {
  // Blocks up to 256 MB come from the heap instead of mappings of their own, the heap's
  // top is never trimmed, and threads share the main heap instead of making their own.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_ARENA_MAX, 1);
}

void reserveHeap(std::size_t bytes) {
  if (bytes < 4 * PAGE) return;
  const bool huge = hugePagesOnAdvice();
  if (huge) startLargeBlocksOnHugePage(bytes);
  // With huge pages the block is one huge page longer: only whole, aligned 2 MB stretches
  // can be huge, and the heap's start below the first boundary stays in small pages.
  const std::size_t length = huge ? bytes + HUGE_PAGE : bytes;
  void* block = std::malloc(length);
  if (!block) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  if (huge) {
    // Only the advice: the first touch of each 2 MB stretch faults it in, from whichever
    // thread gets there first, so the drawing's and the encoder's threads share that work
    // and stretches never used cost nothing.
    adviseWithin(begin, begin + length, HUGE_PAGE, MADV_HUGEPAGE);
  } else {
#if defined(MADV_POPULATE_WRITE)
    // A kernel without the advice (before 5.14) refuses it, and the pages are then
    // faulted in one by one as before.
    adviseWithin(begin, begin + length, PAGE, MADV_POPULATE_WRITE);
#endif
  }
  std::free(block);  // back to the heap, which keeps it for the buffers to come
}

#else

void keepLargeBlocksInOneHeap() {}
void reserveHeap(std::size_t) {}

#endif

}  // namespace qh
