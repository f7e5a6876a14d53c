#include "overlay/line_splitter.h"

namespace qh {

SplitOutcome LineSplitter::feed(std::string_view bytes, const LineHandler& onLine) {
  for (const char byte : bytes) {
    if (byte == '\n') {
      // The buffer is emptied before the handler runs, so a handler that keeps the
      // splitter going always starts the next line from nothing.
      std::string line;
      line.swap(pending_);
      if (!onLine(line)) return SplitOutcome::stopped;
      continue;
    }
    if (pending_.size() >= MAX_LINE_BYTES) return SplitOutcome::tooLong;
    pending_.push_back(byte);
  }
  return SplitOutcome::more;
}

}  // namespace qh
