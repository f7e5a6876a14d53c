#include "platform/wayland/wayland_overlay_outputs.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qh::platform::wayland {
namespace {

// Version 2 of wl_output tells the scale, version 3 of wl_compositor takes a buffer of that
// scale; version 2 of xdg-output still ends each description with its own done event;
// version 1 of layer shell has all the overlay asks.
constexpr std::uint32_t OUTPUT_VERSION = 2, SCALED_COMPOSITOR_VERSION = 3, XDG_OUTPUT_VERSION = 2,
                        LAYER_SHELL_VERSION = 1;

OverlayOutput& outputOf(void* data) { return *static_cast<OverlayOutput*>(data); }

void outputGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t) {
  outputOf(data).geometry.x = x;
  outputOf(data).geometry.y = y;
}
void outputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  outputOf(data).geometry.width = width;
  outputOf(data).geometry.height = height;
}
void outputScale(void* data, wl_output*, std::int32_t scale) { outputOf(data).scale = scale > 0 ? scale : 1; }
void outputDone(void* data, wl_output*) { outputOf(data).connection->outputChanged(); }
const wl_output_listener OUTPUT_LISTENER{outputGeometry, outputMode, outputDone, outputScale, nullptr, nullptr};

void logicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
  outputOf(data).logical.x = x;
  outputOf(data).logical.y = y;
}
void logicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
  outputOf(data).logical.width = width;
  outputOf(data).logical.height = height;
  outputOf(data).logicalKnown = true;
}
void xdgOutputDone(void* data, zxdg_output_v1*) { outputOf(data).connection->outputChanged(); }
void xdgOutputName(void*, zxdg_output_v1*, const char*) {}
void xdgOutputDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener XDG_OUTPUT_LISTENER{logicalPosition, logicalSize, xdgOutputDone, xdgOutputName,
                                                 xdgOutputDescription};

void globalAdded(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  static_cast<OverlayConnection*>(data)->globalAdded(registry, name, interface, version);
}
void globalRemoved(void* data, wl_registry*, std::uint32_t name) {
  static_cast<OverlayConnection*>(data)->globalRemoved(name);
}
const wl_registry_listener REGISTRY_LISTENER{globalAdded, globalRemoved};

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t version) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, version));
}

}  // namespace

LayoutBox OverlayOutput::box() const {
  if (logicalKnown) return logical;
  // wl_output gives the mode in device pixels; the layout counts logical ones.
  return {geometry.x, geometry.y, geometry.width / scale, geometry.height / scale};
}

OverlayConnection::OverlayConnection() : display_(wl_display_connect(nullptr)) {
  if (!display_) return;
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &REGISTRY_LISTENER, this);
  // The first round trip binds the globals, the second brings the outputs' descriptions.
  if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) lost_ = true;
}

OverlayConnection::~OverlayConnection() {
  if (display_) wl_display_disconnect(display_);
}

void OverlayConnection::globalAdded(wl_registry* registry, std::uint32_t name, const char* interface,
                                    std::uint32_t version) {
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    compositorVersion_ = std::min(version, SCALED_COMPOSITOR_VERSION);
    compositor_ = bind<wl_compositor>(registry, name, wl_compositor_interface, compositorVersion_);
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    shm_ = bind<wl_shm>(registry, name, wl_shm_interface, 1);
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    layerShell_ = bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, LAYER_SHELL_VERSION);
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    xdgOutputManager_ = bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface,
                                                     std::min(version, XDG_OUTPUT_VERSION));
    for (auto& output : outputs_) describeOutput(output);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= OUTPUT_VERSION) {
    addOutput(registry, name);
  }
}

void OverlayConnection::addOutput(wl_registry* registry, std::uint32_t name) {
  auto& output = outputs_.emplace_back();
  output.connection = this;
  output.globalName = name;
  output.output = bind<wl_output>(registry, name, wl_output_interface, OUTPUT_VERSION);
  wl_output_add_listener(output.output, &OUTPUT_LISTENER, &output);
  describeOutput(output);
}

void OverlayConnection::describeOutput(OverlayOutput& output) {
  if (!xdgOutputManager_ || output.xdgOutput) return;
  output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputManager_, output.output);
  zxdg_output_v1_add_listener(output.xdgOutput, &XDG_OUTPUT_LISTENER, &output);
}

bool OverlayConnection::scalesBuffers() const { return compositorVersion_ >= SCALED_COMPOSITOR_VERSION; }

void OverlayConnection::globalRemoved(std::uint32_t name) {
  for (auto it = outputs_.begin(); it != outputs_.end(); ++it) {
    if (it->globalName != name) continue;
    if (changed_) changed_(&*it);
    if (it->xdgOutput) zxdg_output_v1_destroy(it->xdgOutput);
    wl_output_destroy(it->output);
    outputs_.erase(it);
    if (changed_) changed_(nullptr);
    return;
  }
}

std::vector<LayoutBox> OverlayConnection::outputBoxes() const {
  std::vector<LayoutBox> boxes;
  for (const auto& output : outputs_) boxes.push_back(output.box());
  return boxes;
}

bool OverlayConnection::flush() {
  if (!usable()) return false;
  // A full socket (EAGAIN) is sent on the next round; anything else is a lost connection.
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) lost_ = true;
  return !lost_;
}

void OverlayConnection::prepareRead() {
  if (!usable()) return;
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) {
      lost_ = true;
      return;
    }
  }
  flush();
  if (lost_) wl_display_cancel_read(display_);
}

void OverlayConnection::finishRead(bool readable) {
  if (!usable()) return;
  if (!readable) {
    wl_display_cancel_read(display_);
    return;
  }
  if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) lost_ = true;
}

}  // namespace qh::platform::wayland
