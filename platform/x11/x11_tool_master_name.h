#pragma once
// The name of the master pointer that this tool adds to the X server for its own events.
// The name carries the process id, so that a master left behind by a process that died
// without removing it can be recognised, and told apart from one another run still uses.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace qh::platform::x11 {

// The name given to XIAddMaster. The server names the new devices after it:
// "<name> pointer", "<name> keyboard", "<name> XTEST pointer", "<name> XTEST keyboard".
std::string toolMasterName(pid_t pid);

// The process that added the device named `deviceName`, if this tool added it.
std::optional<pid_t> toolMasterOwner(std::string_view deviceName);

}  // namespace qh::platform::x11
