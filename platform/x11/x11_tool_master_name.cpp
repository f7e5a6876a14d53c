#include "platform/x11/x11_tool_master_name.h"

#include <charconv>

namespace qh::platform::x11 {
namespace {

constexpr std::string_view PREFIX = "quillaven-helper pointer of ";

}  // namespace

std::string toolMasterName(pid_t pid) { return std::string(PREFIX) + std::to_string(pid); }

std::optional<pid_t> toolMasterOwner(std::string_view deviceName) {
  if (deviceName.substr(0, PREFIX.size()) != PREFIX) return std::nullopt;
  deviceName.remove_prefix(PREFIX.size());
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(deviceName.data(), deviceName.data() + deviceName.size(), pid);
  // The digits end the name or are followed by the server's suffix (" pointer" and so on).
  if (error != std::errc() || pid <= 0) return std::nullopt;
  if (end != deviceName.data() + deviceName.size() && *end != ' ') return std::nullopt;
  return pid;
}

}  // namespace qh::platform::x11
