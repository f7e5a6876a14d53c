#pragma once
// The overlay's own connection to the compositor and what it binds there: the compositor,
// shared memory, layer shell, and the outputs with their place in the layout (xdg-output)
// and scale, followed as outputs come and go. Only the overlay's main thread uses it.
#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <list>

#include "platform/wayland/wayland_overlay_placement.h"
// The generated header names an argument `namespace`, a keyword of C++.
#define namespace surface_namespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "xdg-output-unstable-v1-client-protocol.h"

namespace qh::platform::wayland {

class OverlayConnection;

struct OverlayOutput {
  OverlayConnection* connection = nullptr;  // whose listeners hear of its changes
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  std::uint32_t globalName = 0;
  LayoutBox logical;        // from xdg-output, where the compositor offers it
  bool logicalKnown = false;
  LayoutBox geometry;       // wl_output's position and current mode, for compositors without it
  int scale = 1;
  LayoutBox box() const;    // in the layout, in logical pixels
};

class OverlayConnection {
 public:
  // Connects to the compositor WAYLAND_DISPLAY names; usable() is false without one, or
  // without the globals an overlay needs.
  OverlayConnection();
  ~OverlayConnection();
  OverlayConnection(const OverlayConnection&) = delete;
  OverlayConnection& operator=(const OverlayConnection&) = delete;

  bool usable() const { return display_ && compositor_ && shm_ && layerShell_ && !lost_; }
  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  // Whether surfaces take buffers of an output's scale; else every buffer is of scale 1.
  bool scalesBuffers() const;
  wl_shm* shm() const { return shm_; }
  zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
  const std::list<OverlayOutput>& outputs() const { return outputs_; }
  std::vector<LayoutBox> outputBoxes() const;

  // Called when outputs come, go or move, before a removed output is destroyed.
  void onOutputsChanged(std::function<void(const OverlayOutput* removed)> handler) { changed_ = std::move(handler); }

  // Sends what is queued; false once the connection is lost.
  bool flush();
  // Reads and handles what the compositor sent, when `readable`, and forgets the
  // connection if it broke. To be bracketed: prepareRead() before sleeping on descriptor().
  void prepareRead();
  void finishRead(bool readable);
  int descriptor() const { return usable() ? wl_display_get_fd(display_) : -1; }

  // Listeners' entry points.
  void globalAdded(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
  void globalRemoved(std::uint32_t name);
  void outputChanged() {
    if (changed_) changed_(nullptr);
  }

 private:
  void addOutput(wl_registry* registry, std::uint32_t name);
  void describeOutput(OverlayOutput& output);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  std::uint32_t compositorVersion_ = 0;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  zxdg_output_manager_v1* xdgOutputManager_ = nullptr;
  std::list<OverlayOutput> outputs_;  // never moved: each is its listeners' data
  std::function<void(const OverlayOutput*)> changed_;
  bool lost_ = false;
};

}  // namespace qh::platform::wayland
