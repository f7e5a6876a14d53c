#pragma once
// One window's own pixels on X11, whatever covers it. A window that nothing covers is read
// from the screen; otherwise, without a compositing manager, it is first redirected to
// off-screen storage, asked to repaint, and read once the repaint has arrived (the Damage
// extension tells when); with one its pixels are off screen already. The pixels come
// through shared memory where the server offers it.
#include <X11/Xlib.h>

#include <optional>

#include "platform/image.h"

namespace qh::platform::x11 {

struct PictureSize {
  int width = 0, height = 0;
};

// The window's pixels as opaque RGBA, reduced or enlarged to `size` as they are converted;
// absent when the window is not viewable (unmapped, minimised) or gone, so that no black
// picture is ever handed out.
std::optional<Image> windowPicture(Display* dpy, Window window, PictureSize size);

}  // namespace qh::platform::x11
