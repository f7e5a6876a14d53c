#include "platform/program_name.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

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
  // Read with C's streams: C++'s would bring the C++ runtime's locales into a backend module,
  // whose tables every start of it relocates.
  std::FILE* comm = std::fopen((proc + "/comm").c_str(), "re");
  if (!comm) return std::nullopt;
  char line[64];
  const bool read = std::fgets(line, sizeof line, comm) != nullptr;
  std::fclose(comm);
  std::string name = read ? std::string(line, std::strcspn(line, "\n")) : std::string();
  if (!name.empty()) return name;
  return std::nullopt;
}

}  // namespace qh::platform
