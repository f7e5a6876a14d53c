#include "app/standard_input.h"

#include <cerrno>
#include <unistd.h>

namespace qh {

std::optional<std::string> readStandardInput() {
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n > 0) {
      data.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return data;
    } else if (errno != EINTR) {
      return std::nullopt;
    }
  }
}

}  // namespace qh
