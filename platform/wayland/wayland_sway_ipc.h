#pragma once
// sway's IPC, on the Unix socket SWAYSOCK names: each message a header (the magic
// "i3-ipc", the payload's length and the message type, in this machine's byte order)
// followed by JSON text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wayland/wayland_compositor_ipc.h"

namespace qh::platform::wayland {

namespace sway_message {
inline constexpr std::uint32_t RUN_COMMAND = 0;
inline constexpr std::uint32_t GET_TREE = 4;
inline constexpr std::uint32_t GET_SEATS = 101;
}  // namespace sway_message

// Sends the messages (type, payload) at once and returns their replies' payloads in the
// same order; absent when the socket cannot be reached or a reply does not come whole.
std::optional<std::vector<std::string>> swayExchange(const std::string& socketPath,
                                                     const std::vector<std::pair<std::uint32_t, std::string>>& messages);

// sway's IPC on the socket at `socketPath`.
std::unique_ptr<CompositorIpc> swayIpc(std::string socketPath);

}  // namespace qh::platform::wayland
