// The overlay under a wlroots compositor. The panel is a layer-shell surface on the
// overlay layer, above every window, full-screen ones included, on each output it
// overlaps, anchored at the output's top left and placed by its margins. It takes no
// keyboard focus, gives its whole area to the windows below for input (an empty input
// region), and neither pushes nor is pushed by panels (exclusive zone −1). Its picture is
// the painter's, in one shared-memory buffer per output scale, drawn once. Hiding destroys
// the surfaces; showing makes them anew. While one of the tool's captures copies the
// screen, the surfaces stand aside (wayland_overlay_aside.h). Without a compositor, or
// once the connection is lost, the panels show nothing, and the overlay keeps its
// protocol until its input ends.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/overlay_panel.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wayland_overlay_aside.h"
#include "platform/wayland/wayland_overlay_outputs.h"
#include "platform/wayland/wayland_overlay_placement.h"
#include "base/work_queue.h"

namespace qh::platform {
namespace {

using wayland::LayoutBox;
using wayland::LayoutPosition;
using wayland::OverlayConnection;
using wayland::OverlayOutput;

// The name the compositor may show for the surfaces (sway's layer-shell criteria, its logs).
constexpr const char* SURFACE_NAMESPACE = "quillaven-pointer";
// Ignore other surfaces' exclusive zones: the margins count from the output's very edges.
constexpr std::int32_t IGNORE_EXCLUSIVE_ZONES = -1;

// The painter's picture in a wl_buffer, in memory shared with the compositor.
wl_buffer* sharedBuffer(wl_shm* shm, const PanelPicture& picture) {
  const std::size_t stride = static_cast<std::size_t>(picture.width) * 4, bytes = stride * picture.height;
  if (bytes == 0 || picture.pixels.size() * 4 != bytes) return nullptr;
  const int fd = memfd_create("quillaven-overlay", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  wl_buffer* buffer = nullptr;
  void* mapping = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                      ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                      : MAP_FAILED;
  if (mapping != MAP_FAILED) {
    // Premultiplied ARGB in native words is exactly what ARGB8888 means.
    std::memcpy(mapping, picture.pixels.data(), bytes);
    munmap(mapping, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    buffer = wl_shm_pool_create_buffer(pool, 0, picture.width, picture.height, static_cast<std::int32_t>(stride),
                                       WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
  }
  close(fd);
  return buffer;
}

class WaylandOverlayPanel;

// The panel's surface on one output.
struct OutputSurface {
  WaylandOverlayPanel* panel = nullptr;
  const OverlayOutput* output = nullptr;
  int scale = 1;  // of its buffer: the output's when it was made
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  bool configured = false;  // the compositor has sized it: it may take its buffer
  bool closed = false;      // the compositor took it away (its output went)
};

class WaylandOverlayPanel final : public OverlayPanel {
 public:
  WaylandOverlayPanel(OverlayConnection& connection, int width, int height, PanelPainter painter)
      : connection_(connection), width_(width), height_(height), painter_(std::move(painter)) {}
  ~WaylandOverlayPanel() override { destroySurfaces(); }

  void setFrameOrigin(Point origin) override {
    topLeft_ = wayland::layoutTopLeft(origin, wayland::mainDisplayHeight(connection_.outputBoxes()), height_);
    if (shown_) place();
  }
  void orderFrontRegardless() override {
    shown_ = true;
    place();
  }
  // Each surface takes its picture as soon as the compositor has configured it, so there
  // is never anything left to draw here.
  void displayIfNeeded() override { connection_.flush(); }
  void orderOut() override {
    shown_ = false;
    destroySurfaces();
    connection_.flush();
  }

  // Takes the surfaces away while a capture copies the screen, keeping every update for
  // when it comes back.
  void standAside() {
    aside_ = true;
    destroySurfaces();
  }
  void comeBack() {
    aside_ = false;
    if (shown_) place();
  }

  // The outputs changed: `removed` is about to go.
  void outputsChanged(const OverlayOutput* removed) {
    if (removed) forget([removed](const OutputSurface& s) { return s.output == removed; });
    if (shown_) place();
  }
  void configured(OutputSurface& surface, std::uint32_t serial);
  void closed(OutputSurface& surface) {
    surface.closed = true;
    forget([](const OutputSurface& s) { return s.closed; });
  }

 private:
  LayoutBox box() const { return {topLeft_.x, topLeft_.y, width_, height_}; }
  // One surface on every output the panel overlaps, none elsewhere, each at its margins.
  void place();
  void create(const OverlayOutput& output);
  void setMargins(OutputSurface& surface);
  int bufferScale(const OverlayOutput& output) const { return connection_.scalesBuffers() ? output.scale : 1; }
  wl_buffer* bufferFor(int scale);
  template <typename Pred>
  void forget(Pred pred) {
    for (auto& surface : surfaces_) {
      if (pred(*surface)) destroy(*surface);
    }
    std::erase_if(surfaces_, [](const auto& s) { return s->surface == nullptr; });
  }
  void destroy(OutputSurface& surface) {
    if (surface.layer) zwlr_layer_surface_v1_destroy(surface.layer);
    if (surface.surface) wl_surface_destroy(surface.surface);
    surface.layer = nullptr;
    surface.surface = nullptr;
  }
  void destroySurfaces() {
    forget([](const OutputSurface&) { return true; });
  }

  OverlayConnection& connection_;
  int width_, height_;
  PanelPainter painter_;
  LayoutPosition topLeft_;
  bool shown_ = false;
  bool aside_ = false;
  std::vector<std::unique_ptr<OutputSurface>> surfaces_;  // each is its listener's data
  std::map<int, wl_buffer*> buffers_;                     // by scale; the picture never changes
};

void layerConfigured(void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t, std::uint32_t) {
  auto& surface = *static_cast<OutputSurface*>(data);
  surface.panel->configured(surface, serial);
}
void layerClosed(void* data, zwlr_layer_surface_v1*) {
  auto& surface = *static_cast<OutputSurface*>(data);
  surface.panel->closed(surface);
}
const zwlr_layer_surface_v1_listener LAYER_LISTENER{layerConfigured, layerClosed};

void WaylandOverlayPanel::place() {
  if (!connection_.usable() || aside_) return;
  const std::vector<const OverlayOutput*> outputs = [this] {
    std::vector<const OverlayOutput*> all;
    for (const auto& output : connection_.outputs()) all.push_back(&output);
    return all;
  }();
  std::vector<const OverlayOutput*> wanted;
  for (const std::size_t i : wayland::outputsUnder(box(), connection_.outputBoxes())) wanted.push_back(outputs[i]);
  // A surface whose output changed its scale is made anew with a buffer of the new one.
  forget([&wanted, this](const OutputSurface& s) {
    return std::ranges::find(wanted, s.output) == wanted.end() || s.scale != bufferScale(*s.output);
  });
  for (const auto* output : wanted) {
    const auto has = [output](const auto& s) { return s->output == output; };
    if (std::ranges::find_if(surfaces_, has) == surfaces_.end()) create(*output);
  }
  for (auto& surface : surfaces_) {
    setMargins(*surface);
    wl_surface_commit(surface->surface);
  }
}

void WaylandOverlayPanel::create(const OverlayOutput& output) {
  auto& surface = *surfaces_.emplace_back(std::make_unique<OutputSurface>());
  surface.panel = this;
  surface.output = &output;
  surface.surface = wl_compositor_create_surface(connection_.compositor());
  wl_region* nowhere = wl_compositor_create_region(connection_.compositor());
  wl_surface_set_input_region(surface.surface, nowhere);  // every click goes to the window below
  wl_region_destroy(nowhere);
  surface.scale = bufferScale(output);
  if (connection_.scalesBuffers()) wl_surface_set_buffer_scale(surface.surface, surface.scale);
  surface.layer = zwlr_layer_shell_v1_get_layer_surface(connection_.layerShell(), surface.surface, output.output,
                                                        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, SURFACE_NAMESPACE);
  zwlr_layer_surface_v1_add_listener(surface.layer, &LAYER_LISTENER, &surface);
  zwlr_layer_surface_v1_set_size(surface.layer, width_, height_);
  zwlr_layer_surface_v1_set_anchor(surface.layer,
                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
  zwlr_layer_surface_v1_set_exclusive_zone(surface.layer, IGNORE_EXCLUSIVE_ZONES);
  zwlr_layer_surface_v1_set_keyboard_interactivity(surface.layer, 0);  // none
}

void WaylandOverlayPanel::setMargins(OutputSurface& surface) {
  const auto margins = wayland::marginsOn(surface.output->box(), topLeft_);
  zwlr_layer_surface_v1_set_margin(surface.layer, margins.top, 0, 0, margins.left);
}

void WaylandOverlayPanel::configured(OutputSurface& surface, std::uint32_t serial) {
  zwlr_layer_surface_v1_ack_configure(surface.layer, serial);
  if (!surface.configured) {
    surface.configured = true;
    wl_buffer* buffer = bufferFor(surface.scale);
    if (buffer) {
      wl_surface_attach(surface.surface, buffer, 0, 0);
      wl_surface_damage(surface.surface, 0, 0, width_, height_);
    }
  }
  wl_surface_commit(surface.surface);
}

wl_buffer* WaylandOverlayPanel::bufferFor(int scale) {
  auto& buffer = buffers_[scale];
  if (!buffer) buffer = sharedBuffer(connection_.shm(), painter_(scale));
  return buffer;
}

// Calls `done` once the compositor has handled every request sent before.
void afterCompositor(wl_display* display, std::function<void()> done) {
  static const wl_callback_listener listener{[](void* data, wl_callback* callback, std::uint32_t) {
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
    wl_callback_destroy(callback);
    (*work)();
  }};
  wl_callback_add_listener(wl_display_sync(display), &listener, new std::function<void()>(std::move(done)));
}

class WaylandOverlayHost final : public OverlayHost {
 public:
  WaylandOverlayHost() {
    if (!connection_.usable()) return;  // nothing will be shown: no capture need wait for it
    connection_.onOutputsChanged([this](const OverlayOutput* removed) {
      for (auto* panel : panels_) panel->outputsChanged(removed);
    });
    aside_.emplace([this](std::function<void()> done) { standAside(std::move(done)); }, [this] { comeBack(); });
  }

  std::unique_ptr<OverlayPanel> createPanel(const PanelSettings& settings, PanelPainter painter) override {
    if (!connection_.usable()) return std::make_unique<UndrawnPanel>();
    auto panel = std::make_unique<WaylandOverlayPanel>(connection_,
                                                       static_cast<int>(std::ceil(settings.contentRect.width)),
                                                       static_cast<int>(std::ceil(settings.contentRect.height)),
                                                       std::move(painter));
    panels_.push_back(panel.get());  // panels live as long as the process
    return panel;
  }

  double mainDisplayHeight() override { return wayland::mainDisplayHeight(connection_.outputBoxes()); }

  void postToMainThread(std::function<void()> work) override { queue_.post(std::move(work)); }

  [[noreturn]] void runEventLoop() override {
    for (;;) {
      connection_.prepareRead();
      std::vector<pollfd> fds{{queue_.descriptor(), POLLIN, 0}, {connection_.descriptor(), POLLIN, 0}};
      if (aside_) {
        for (const int fd : aside_->descriptors()) fds.push_back({fd, POLLIN, 0});
      }
      poll(fds.data(), fds.size(), -1);  // a negative descriptor is skipped
      connection_.finishRead(fds[1].revents != 0);
      if (fds[0].revents & POLLIN) queue_.runQueued();
      for (std::size_t i = 2; i < fds.size(); ++i) {
        if (fds[i].revents) aside_->handle(fds[i].fd);
      }
    }
  }

 private:
  void standAside(std::function<void()> done) {
    for (auto* panel : panels_) panel->standAside();
    if (!connection_.usable()) return done();
    afterCompositor(connection_.display(), std::move(done));
  }
  void comeBack() {
    for (auto* panel : panels_) panel->comeBack();
  }

  OverlayConnection connection_;
  WorkQueue queue_;
  std::vector<WaylandOverlayPanel*> panels_;
  std::optional<wayland::AsideListener> aside_;
};

}  // namespace

OverlayHost& waylandOverlayHost() {
  static WaylandOverlayHost instance;
  return instance;
}

}  // namespace qh::platform
