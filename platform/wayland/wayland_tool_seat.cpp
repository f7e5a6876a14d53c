#include "platform/wayland/wayland_tool_seat.h"

#include <cstdlib>

namespace qh::platform::wayland {

std::string toolSeatName() {
  const char* name = std::getenv("QUILLAVEN_SEAT");
  return name && *name ? name : "quillaven";
}

const NamedSeat* toolSeat(const Connection& connection) {
  const std::string name = toolSeatName();
  for (const auto& seat : connection.seats) {
    if (seat.name == name) return &seat;
  }
  return nullptr;
}

bool inputOffered() {
  const auto* connection = wayland::connection();
  return connection && connection->virtualPointers && connection->virtualKeyboards && toolSeat(*connection);
}

}  // namespace qh::platform::wayland
