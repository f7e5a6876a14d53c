#pragma once
// The name of a process's program, which the backends of Linux desktops give an app whose
// windows name nothing better.
#include <cstdint>
#include <optional>
#include <string>

namespace qh::platform {

// The file name of the process's program ("/usr/bin/xterm" gives "xterm"), if it can be read.
std::optional<std::string> programName(std::int32_t pid);

}  // namespace qh::platform
