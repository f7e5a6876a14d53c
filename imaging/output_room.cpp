#include "imaging/output_room.h"

#include <sys/mman.h>

namespace qh {

OutputRoom::OutputRoom(std::size_t bytes) {
  void* mapped = mmap(nullptr, bytes > 0 ? bytes : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return;
#if defined(MADV_NOHUGEPAGE)
  // Where huge pages are the system's default, a write would bring in 2 MB all the same.
  madvise(mapped, bytes, MADV_NOHUGEPAGE);
#endif
  data_ = static_cast<char*>(mapped);
  size_ = bytes;
}

OutputRoom::~OutputRoom() {
  if (data_) munmap(data_, size_ > 0 ? size_ : 1);
}

}  // namespace qh
