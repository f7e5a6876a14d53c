#include "capture/heap_reserve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

// A sanitizer brings its own allocator, whose blocks do not follow the C library's layout.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QH_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QH_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace qh {
namespace {

bool hugePagesOnAdvice() {
  std::string setting;
  std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), setting);
  return setting.find("[always]") != std::string::npos || setting.find("[madvise]") != std::string::npos;
}

// The first large block after the reservation starts on a 2 MB boundary, so that it lies
// in huge pages from its first byte, however the heap's top was placed before. Run in a
// child process: the heap settings stay for the process's life.
TEST(HeapReserve, FirstLargeBlockStartsOnAHugePage) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "the heap is prepared only with the GNU C library";
#endif
#if defined(QH_SANITIZER_ALLOCATOR)
  GTEST_SKIP() << "a sanitizer's allocator places blocks its own way";
#endif
  if (!hugePagesOnAdvice()) GTEST_SKIP() << "no transparent huge pages on advice here";
  for (const std::size_t smallBefore : {std::size_t{0}, std::size_t{100}, std::size_t{300000}, std::size_t{1500000}}) {
    EXPECT_EXIT(
        {
          keepLargeBlocksInOneHeap();
          [[maybe_unused]] void* volatile before = smallBefore ? std::malloc(smallBefore) : nullptr;
          const std::size_t pixels = 1456 * 819 * 4;
          reserveHeap(pixels * 5 / 2 + (1 << 20));
          void* volatile image = std::malloc(pixels);
          _exit(reinterpret_cast<std::uintptr_t>(image) % (std::uintptr_t{2} << 20) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "with " << smallBefore << " bytes allocated before";
  }
}

}  // namespace
}  // namespace qh
