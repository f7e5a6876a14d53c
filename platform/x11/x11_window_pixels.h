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

// Opaque RGBA at the window's own size; absent when the window is not viewable (unmapped,
// minimised) or gone, so that no black picture is ever handed out.
std::optional<Image> windowPixels(Display* dpy, Window window);

// Pixels of an X image in memory to RGBA: rows of `bytesPerLine` bytes, 32 bits per pixel
// in the byte order of this machine, colour channels at `redMask`, `greenMask`, `blueMask`.
Image rgbaFromPixels(const unsigned char* data, int width, int height, int bytesPerLine, unsigned long redMask,
                     unsigned long greenMask, unsigned long blueMask);

}  // namespace qh::platform::x11
