#pragma once
// Splits a byte stream into lines by hand: bytes arrive in chunks of any size, a line ends
// at a line feed, and bytes after the last line feed of a chunk wait for the next chunk.
// A line may hold at most MAX_LINE_BYTES bytes (its line feed not counted); the byte that
// would make it longer is refused the moment it arrives, so an endless line costs nothing
// but that much memory.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qh {

inline constexpr std::size_t MAX_LINE_BYTES = 4096;

enum class SplitOutcome {
  more,      // every byte was taken; more may come
  stopped,   // the line handler refused a line; the bytes after it were not looked at
  tooLong,   // a line grew past MAX_LINE_BYTES
};

class LineSplitter {
 public:
  // Given each complete line without its line feed; false stops the splitting.
  using LineHandler = std::function<bool(std::string_view line)>;

  // Takes `bytes` in order, handing each line to `onLine` as soon as its line feed is seen.
  SplitOutcome feed(std::string_view bytes, const LineHandler& onLine);

  // The bytes of the line not yet ended.
  std::size_t pendingBytes() const { return pending_.size(); }

 private:
  std::string pending_;
};

}  // namespace qh
