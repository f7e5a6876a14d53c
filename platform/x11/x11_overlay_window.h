#pragma once
// The overlay's X window: override-redirect (the window manager neither frames, focuses
// nor lists it), on a 32-bit visual so that its pixels carry alpha for a compositing
// manager, and with an empty input shape so that every click goes to the window below.
#include <X11/Xlib.h>

#include "platform/overlay_panel.h"
#include "platform/x11/x11_overlay_placement.h"

namespace qh::platform::x11 {

class OverlayWindow {
 public:
  // A hidden window of `width` × `height` pixels on `dpy`'s default screen. valid() is
  // false when the server offers no 32-bit TrueColor visual.
  OverlayWindow(Display* dpy, int width, int height);
  ~OverlayWindow();
  OverlayWindow(const OverlayWindow&) = delete;
  OverlayWindow& operator=(const OverlayWindow&) = delete;

  bool valid() const { return window_ != 0; }
  Window id() const { return window_; }
  int height() const { return height_; }
  bool shown() const { return shown_; }

  void moveTo(RootPosition position);
  // Maps the window on top of its siblings, or raises it when it is already shown.
  void showOnTop();
  void hide();
  // Puts the premultiplied picture into the window; a picture of another size is ignored.
  void draw(const PanelPicture& picture);
  // Cuts the window to the picture's opaque pixels, or, with `blended` (a compositing
  // manager blends the alpha), gives it back its whole rectangle.
  void shapeTo(const PanelPicture& picture, bool blended);
  // Forgets the window once the connection is gone: every call after is a no-op.
  void abandon() { window_ = 0; }

 private:
  Display* dpy_;
  int width_, height_;
  Window window_ = 0;
  Colormap colormap_ = 0;
  GC gc_ = nullptr;
  Visual* visual_ = nullptr;
  bool shown_ = false;
  RootPosition position_;
};

}  // namespace qh::platform::x11
