#include "platform/program_name.h"

#include <unistd.h>

#include <climits>
#include <fstream>

namespace qh::platform {

std::optional<std::string> programName(std::int32_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  char target[PATH_MAX];
  const ssize_t length = readlink((proc + "/exe").c_str(), target, sizeof target - 1);
  if (length > 0) {
    const std::string path(target, static_cast<std::size_t>(length));
    return path.substr(path.rfind('/') + 1);
  }
  // Another user's process hides its program; its command name (at most 15 bytes) does not.
  std::ifstream comm(proc + "/comm");
  std::string name;
  if (std::getline(comm, name) && !name.empty()) return name;
  return std::nullopt;
}

}  // namespace qh::platform
