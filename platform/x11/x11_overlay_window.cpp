#include "platform/x11/x11_overlay_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <bit>
#include <vector>

#include "platform/x11/x11_extension_libraries.h"
#include "platform/x11/x11_glyph_shape.h"

namespace qh::platform::x11 {
namespace {

constexpr int ALPHA_DEPTH = 32;

// Names the window for people looking at the server (xwininfo, xprop): it has no title bar.
void nameWindow(Display* dpy, Window window) {
  XStoreName(dpy, window, "Quillaven pointer");
  XClassHint hint{const_cast<char*>("quillaven-helper"), const_cast<char*>("QuillavenPointer")};
  XSetClassHint(dpy, window, &hint);
}

// Clicks, scrolls and motion all fall through to whatever lies below; without the XFixes
// library, as on a server without the extension, they stop at the window.
void passInputThrough(Display* dpy, Window window) {
  const FixesFunctions* regions = fixes();
  if (!regions) return;
  XserverRegion empty = regions->createRegion(dpy, nullptr, 0);
  regions->setWindowShapeRegion(dpy, window, ShapeInput, 0, 0, empty);
  regions->destroyRegion(dpy, empty);
}

}  // namespace

OverlayWindow::OverlayWindow(Display* dpy, int width, int height) : dpy_(dpy), width_(width), height_(height) {
  XVisualInfo info;
  const int screen = DefaultScreen(dpy);
  if (!XMatchVisualInfo(dpy, screen, ALPHA_DEPTH, TrueColor, &info)) return;
  visual_ = info.visual;
  const Window root = RootWindow(dpy, screen);
  colormap_ = XCreateColormap(dpy, root, visual_, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.colormap = colormap_;
  attributes.border_pixel = 0;      // required on a visual other than the parent's
  attributes.background_pixel = 0;  // fully transparent until drawn
  attributes.event_mask = ExposureMask;
  window_ = XCreateWindow(dpy, root, 0, 0, width, height, 0, ALPHA_DEPTH, InputOutput, visual_,
                          CWOverrideRedirect | CWColormap | CWBorderPixel | CWBackPixel | CWEventMask, &attributes);
  gc_ = XCreateGC(dpy, window_, 0, nullptr);
  nameWindow(dpy, window_);
  passInputThrough(dpy, window_);
}

OverlayWindow::~OverlayWindow() {
  if (!window_) return;
  XFreeGC(dpy_, gc_);
  XDestroyWindow(dpy_, window_);
  XFreeColormap(dpy_, colormap_);
}

void OverlayWindow::moveTo(RootPosition position) {
  if (!window_ || position == position_) return;
  position_ = position;
  XMoveWindow(dpy_, window_, position.x, position.y);
}

void OverlayWindow::showOnTop() {
  if (!window_) return;
  if (shown_) {
    XRaiseWindow(dpy_, window_);
  } else {
    XMapRaised(dpy_, window_);
    shown_ = true;
  }
}

void OverlayWindow::hide() {
  if (!window_ || !shown_) return;
  XUnmapWindow(dpy_, window_);
  shown_ = false;
}

void OverlayWindow::draw(const PanelPicture& picture) {
  if (!window_ || picture.width != width_ || picture.height != height_ ||
      picture.pixels.size() != static_cast<std::size_t>(width_) * height_) {
    return;
  }
  // The image borrows the picture's pixels; Xlib swaps bytes if the server's order differs.
  char* data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(picture.pixels.data()));
  XImage* image = XCreateImage(dpy_, visual_, ALPHA_DEPTH, ZPixmap, 0, data, width_, height_, 32, width_ * 4);
  if (!image) return;
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  XPutImage(dpy_, window_, gc_, image, 0, 0, 0, 0, width_, height_);
  image->data = nullptr;  // not Xlib's to free
  XDestroyImage(image);
}

// Without libXext, as on a server without the shape extension, the window stays whole.
void OverlayWindow::shapeTo(const PanelPicture& picture, bool blended) {
  const ShapeFunctions* shapes = shape();
  if (!window_ || !shapes) return;
  if (blended) {
    shapes->combineMask(dpy_, window_, ShapeBounding, 0, 0, None, ShapeSet);
    return;
  }
  std::vector<XRectangle> rectangles;
  for (const auto& run : opaqueRuns(picture)) {
    rectangles.push_back({static_cast<short>(run.x), static_cast<short>(run.y),
                          static_cast<unsigned short>(run.width), 1});
  }
  shapes->combineRectangles(dpy_, window_, ShapeBounding, 0, 0, rectangles.data(),
                          static_cast<int>(rectangles.size()), ShapeSet, YXBanded);
}

}  // namespace qh::platform::x11
