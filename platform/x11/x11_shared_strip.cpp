#include "platform/x11/x11_shared_strip.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace qh::platform::x11 {
namespace {

char* const NOT_ATTACHED = reinterpret_cast<char*>(-1);

}  // namespace

SharedStrip::SharedStrip(Display* dpy, Visual* visual, int depth, int width, int rows) : dpy_(dpy), rows_(rows) {
  segment_.shmaddr = NOT_ATTACHED;
  if (width <= 0 || rows <= 0) return;
  image_ = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                           static_cast<unsigned>(width), static_cast<unsigned>(rows));
  if (!image_ || image_->bits_per_pixel != 32) return;
  segment_.shmid = shmget(
      IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(rows), IPC_CREAT | 0600);
  if (segment_.shmid < 0) return;
  segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
  shmctl(segment_.shmid, IPC_RMID, nullptr);  // freed once both sides detach
  if (segment_.shmaddr == NOT_ATTACHED) return;
  attached_ = XShmAttach(dpy, &segment_);
}

SharedStrip::~SharedStrip() {
  // No need to wait for the server's detach: the segment, already marked for removal,
  // lives on until both sides have let go of it.
  if (attached_) XShmDetach(dpy_, &segment_);
  if (segment_.shmaddr != NOT_ATTACHED) shmdt(segment_.shmaddr);
  if (image_) {
    image_->data = nullptr;
    XDestroyImage(image_);
  }
}

std::optional<PixelRows> SharedStrip::read(Window window, int first, int count) {
  if (!attached_ || count <= 0 || count > rows_) return std::nullopt;
  // The request reads as many rows as the image has: a shorter last strip shortens it.
  image_->height = count;
  const bool read = XShmGetImage(dpy_, window, image_, 0, first, AllPlanes);
  image_->height = rows_;
  if (!read) return std::nullopt;
  return PixelRows{reinterpret_cast<const unsigned char*>(image_->data),
                   image_->width,
                   count,
                   image_->bytes_per_line,
                   image_->red_mask,
                   image_->green_mask,
                   image_->blue_mask};
}

}  // namespace qh::platform::x11
