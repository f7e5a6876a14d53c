#include "platform/wayland/wayland_connection.h"

#include <cstring>
#include <ctime>
#include <memory>

namespace qh::platform::wayland {
namespace {

// wl_output's version 4 names the output; earlier ones cannot be matched to the layout.
constexpr std::uint32_t OUTPUT_NAME_VERSION = 4;
// Version 1 of screen copy has all this backend asks for: a region into shared memory.
constexpr std::uint32_t SCREENCOPY_VERSION = 1;
// wl_seat's version 2 names the seat: the tool's own seat is found by its name.
constexpr std::uint32_t SEAT_NAME_VERSION = 2;

void outputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t) {}
void outputMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void outputDone(void*, wl_output*) {}
void outputScale(void*, wl_output*, std::int32_t) {}
void outputName(void* data, wl_output*, const char* name) { static_cast<NamedOutput*>(data)->name = name; }
void outputDescription(void*, wl_output*, const char*) {}
const wl_output_listener OUTPUT_LISTENER{outputGeometry, outputMode,  outputDone,
                                         outputScale,    outputName, outputDescription};

void seatCapabilities(void*, wl_seat*, std::uint32_t) {}
void seatName(void* data, wl_seat*, const char* name) { static_cast<NamedSeat*>(data)->name = name; }
const wl_seat_listener SEAT_LISTENER{seatCapabilities, seatName};

template <typename Proxy>
Proxy* bindFirst(wl_registry* registry, std::uint32_t name, const wl_interface& interface) {
  return static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, 1));
}

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  auto& connection = *static_cast<Connection*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    connection.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
    connection.screencopy = static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, SCREENCOPY_VERSION));
  } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    connection.virtualPointers =
        bindFirst<zwlr_virtual_pointer_manager_v1>(registry, name, zwlr_virtual_pointer_manager_v1_interface);
  } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    connection.virtualKeyboards =
        bindFirst<zwp_virtual_keyboard_manager_v1>(registry, name, zwp_virtual_keyboard_manager_v1_interface);
  } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
    connection.idle = bindFirst<org_kde_kwin_idle>(registry, name, org_kde_kwin_idle_interface);
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && version >= SEAT_NAME_VERSION) {
    auto& seat = connection.seats.emplace_back();
    seat.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, SEAT_NAME_VERSION));
    wl_seat_add_listener(seat.seat, &SEAT_LISTENER, &seat);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= OUTPUT_NAME_VERSION) {
    auto& output = connection.outputs.emplace_back();
    output.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, OUTPUT_NAME_VERSION));
    wl_output_add_listener(output.output, &OUTPUT_LISTENER, &output);
  }
}
void globalRemoved(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener REGISTRY_LISTENER{global, globalRemoved};

std::unique_ptr<Connection> connect() {
  auto connection = std::make_unique<Connection>();
  connection->display = wl_display_connect(nullptr);
  if (!connection->display) return nullptr;
  wl_registry* registry = wl_display_get_registry(connection->display);
  wl_registry_add_listener(registry, &REGISTRY_LISTENER, connection.get());
  // The first round trip lists the globals and binds them, the second brings the outputs'
  // and seats' names.
  if (wl_display_roundtrip(connection->display) < 0) return nullptr;
  const bool named = connection->outputs.empty() && connection->seats.empty();
  if (!named && wl_display_roundtrip(connection->display) < 0) return nullptr;
  return connection;
}

}  // namespace

std::uint32_t eventTime() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

Connection* connection() {
  static const std::unique_ptr<Connection> shared = connect();
  return shared.get();
}

}  // namespace qh::platform::wayland
