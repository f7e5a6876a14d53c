#pragma once
// One window's own pixels on X11, whatever covers it. A window that nothing covers is read
// from the screen; otherwise, without a compositing manager, it is first redirected to
// off-screen storage, asked to repaint, and read once the repaint has arrived (the Damage
// extension tells when); with one its pixels are off screen already. The pixels come
// through image requests, several in flight (x11_image_requests.h says why not through
// shared memory).
#include <X11/Xlib.h>

#include <optional>

#include "base/image.h"
#include "imaging/picture_progress.h"

namespace qh::platform::x11 {

struct PictureSize {
  int width = 0, height = 0;
};

// The window's pixels as opaque RGBA, reduced or enlarged to `size` as they are converted;
// absent when the window is not viewable (unmapped, minimised) or gone, so that no black
// picture is ever handed out. `progress`, if any, follows the picture as its strips come
// in (top to bottom).
std::optional<Image> windowPicture(Display* dpy, Window window, PictureSize size,
                                   PictureProgress* progress = nullptr);

}  // namespace qh::platform::x11
