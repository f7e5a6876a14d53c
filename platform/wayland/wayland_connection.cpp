#include "platform/wayland/wayland_connection.h"

#include <cstring>
#include <memory>

namespace qh::platform::wayland {
namespace {

// wl_output's version 4 names the output; earlier ones cannot be matched to the layout.
constexpr std::uint32_t OUTPUT_NAME_VERSION = 4;
// Version 1 of screen copy has all this backend asks for: a region into shared memory.
constexpr std::uint32_t SCREENCOPY_VERSION = 1;

void outputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t) {}
void outputMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void outputDone(void*, wl_output*) {}
void outputScale(void*, wl_output*, std::int32_t) {}
void outputName(void* data, wl_output*, const char* name) { static_cast<NamedOutput*>(data)->name = name; }
void outputDescription(void*, wl_output*, const char*) {}
const wl_output_listener OUTPUT_LISTENER{outputGeometry, outputMode,  outputDone,
                                         outputScale,    outputName, outputDescription};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  auto& connection = *static_cast<Connection*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    connection.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
    connection.screencopy = static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, SCREENCOPY_VERSION));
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
  // The first round trip lists the globals and binds them, the second brings the outputs' names.
  if (wl_display_roundtrip(connection->display) < 0) return nullptr;
  if (!connection->outputs.empty() && wl_display_roundtrip(connection->display) < 0) return nullptr;
  return connection;
}

}  // namespace

Connection* connection() {
  static const std::unique_ptr<Connection> shared = connect();
  return shared.get();
}

}  // namespace qh::platform::wayland
