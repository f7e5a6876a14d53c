#include "base/standard_input.h"

#include <cerrno>
#include <unistd.h>

namespace qh {

std::optional<std::string> readStandardInput() {
  std::string data;
  char buffer[65536];
  for (;;) {
    // One byte past the bound tells a request that is too long from one that just fits.
    const std::size_t room = MAX_REQUEST_BYTES + 1 - data.size();
    const ssize_t n = read(0, buffer, room < sizeof buffer ? room : sizeof buffer);
    if (n > 0) {
      data.append(buffer, static_cast<std::size_t>(n));
      if (data.size() > MAX_REQUEST_BYTES) return std::nullopt;
    } else if (n == 0) {
      return data;
    } else if (errno != EINTR) {
      return std::nullopt;
    }
  }
}

}  // namespace qh
