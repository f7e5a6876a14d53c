// The overlay on X11. Each panel is an override-redirect window of its own (see
// x11_overlay_window.h) on a private connection that only the main thread uses. The main
// thread sleeps on that connection and on the queue of posted work at once: it redraws on
// exposure, raises the panel again whenever another window is mapped or stacked over it,
// and recuts the panel when a compositing manager comes or goes. Without any X server, or
// once the connection is lost, the panels have no window, and the overlay keeps its
// protocol with nothing on screen until its input ends, as it would with one.
#include <poll.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/overlay_panel.h"
#include "platform/x11/x11_xcb_of.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_extension_libraries.h"
#include "platform/x11/x11_overlay_placement.h"
#include "platform/x11/x11_overlay_window.h"
#include "platform/x11/x11_properties.h"
#include "base/work_queue.h"
#include "platform/x11/x11_backend.h"

namespace qh::platform {
namespace {

// One device pixel per point: root coordinates are the points the tools speak in.
constexpr double PIXEL_SCALE = 1;

class X11OverlayPanel final : public OverlayPanel {
 public:
  X11OverlayPanel(Display* dpy, const PanelSettings& settings, PanelPainter painter, bool blended)
      : dpy_(dpy),
        window_(dpy, static_cast<int>(std::ceil(settings.contentRect.width)),
                static_cast<int>(std::ceil(settings.contentRect.height))),
        painter_(std::move(painter)) {
    window_.shapeTo(painter_(PIXEL_SCALE), blended);
  }

  void setFrameOrigin(Point origin) override {
    window_.moveTo(x11::rootPositionFor(origin, DisplayHeight(dpy_, DefaultScreen(dpy_)), window_.height()));
  }
  void orderFrontRegardless() override {
    // A window that was unmapped kept no pixels: mapping it again needs a redraw.
    if (!window_.shown()) due_ = true;
    window_.showOnTop();
  }
  void displayIfNeeded() override {
    if (due_ && window_.shown()) redraw();
  }
  void orderOut() override { window_.hide(); }

  // Events of the panel's window and of the root's children.
  void handle(const XEvent& event) {
    if (event.type == Expose && event.xexpose.window == window_.id()) {
      due_ = true;
      if (event.xexpose.count == 0) displayIfNeeded();
    } else if (window_.shown() && x11::coversPanel(event, window_.id())) {
      window_.showOnTop();
    }
  }
  void abandonWindow() { window_.abandon(); }
  void compositingChanged(bool blended) {
    window_.shapeTo(painter_(PIXEL_SCALE), blended);
    due_ = true;
    displayIfNeeded();
  }

 private:
  void redraw() {
    window_.draw(painter_(PIXEL_SCALE));
    due_ = false;
  }

  Display* dpy_;
  x11::OverlayWindow window_;
  PanelPainter painter_;
  bool due_ = true;
};

class X11OverlayHost final : public OverlayHost {
 public:
  X11OverlayHost() : dpy_(x11::openPrivateDisplay()) {
    if (!dpy_) return;
    // Xlib would end the process when the connection breaks (its default handler exits);
    // the overlay ends only with its input. The handler is the process's, but in the
    // overlay's process no other connection is used. The exit handler, called inside Xlib,
    // makes no requests: it only forgets the connection and the windows, so that every
    // later panel call does nothing.
    XSetIOErrorHandler([](Display*) { return 0; });
    XSetIOErrorExitHandler(dpy_, [](Display*, void* host) { static_cast<X11OverlayHost*>(host)->forgetConnection(); },
                           this);
    const Window root = DefaultRootWindow(dpy_);
    XSelectInput(dpy_, root, SubstructureNotifyMask);
    int errorBase = 0;
    const auto* xfixes = x11::fixes();
    if (xfixes && xfixes->queryExtension(dpy_, &fixesEventBase_, &errorBase)) {
      xfixes->selectSelectionInput(dpy_, root, compositingSelection(),
                                 XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                     XFixesSelectionClientCloseNotifyMask);
    }
    blended_ = XGetSelectionOwner(dpy_, compositingSelection()) != None;
  }

  std::unique_ptr<OverlayPanel> createPanel(const PanelSettings& settings, PanelPainter painter) override {
    if (!dpy_) return std::make_unique<UndrawnPanel>();
    auto panel = std::make_unique<X11OverlayPanel>(dpy_, settings, std::move(painter), blended_);
    panels_.push_back(panel.get());  // panels live as long as the process
    XFlush(dpy_);
    return panel;
  }

  double mainDisplayHeight() override { return dpy_ ? DisplayHeight(dpy_, DefaultScreen(dpy_)) : 0; }

  void postToMainThread(std::function<void()> work) override { queue_.post(std::move(work)); }

  void runEventLoop() override {
    for (;;) {
      handlePendingEvents();
      pollfd fds[2] = {{queue_.descriptor(), POLLIN, 0}, {connected() ? ConnectionNumber(dpy_) : -1, POLLIN, 0}};
      poll(fds, 2, -1);  // a negative descriptor is skipped
      if (fds[0].revents & POLLIN) queue_.runQueued();
    }
  }

 private:
  Atom compositingSelection() {
    return x11::atom(x11::xcbOf(dpy_), ("_NET_WM_CM_S" + std::to_string(DefaultScreen(dpy_))).c_str());
  }

  // Handles every event already read or waiting on the connection, then sends what the
  // handling and the last work queued, so nothing is left in Xlib's buffer before sleeping.
  void handlePendingEvents() {
    if (!connected()) return;
    while (!lost_ && XPending(dpy_)) {
      XEvent event;
      XNextEvent(dpy_, &event);
      if (fixesEventBase_ && event.type == fixesEventBase_ + XFixesSelectionNotify) {
        // Asked again rather than read from the event: a departing owner's event names none.
        blended_ = XGetSelectionOwner(dpy_, compositingSelection()) != None;
        for (auto* panel : panels_) panel->compositingChanged(blended_);
      } else {
        for (auto* panel : panels_) panel->handle(event);
      }
    }
    if (!lost_) XFlush(dpy_);
  }

  bool connected() const { return dpy_ && !lost_; }

  void forgetConnection() {
    lost_ = true;
    for (auto* panel : panels_) panel->abandonWindow();
  }

  Display* dpy_;
  bool lost_ = false;
  int fixesEventBase_ = 0;
  bool blended_ = false;
  WorkQueue queue_;
  std::vector<X11OverlayPanel*> panels_;
};

}  // namespace

OverlayHost& x11OverlayHost() {
  static X11OverlayHost instance;
  return instance;
}

}  // namespace qh::platform
