#include "imaging/png_as_rows_arrive.h"

#include <algorithm>
#include <memory>

#include "base/background_priority.h"

namespace qh {
namespace {

// zlib, which compresses the opening strip, takes about 1.1 times libdeflate's time per
// byte (zlib_strips.cpp): of the rows left when the picture is complete, the opening strip
// takes this share so that both strips end together.
constexpr long OPENING_SHARE = 10, CLOSING_SHARE = 11;

}  // namespace

PngAsRowsArrive::~PngAsRowsArrive() { cancel(); }

void PngAsRowsArrive::begin(int width, int height, const std::uint8_t* rgba, bool opaque) {
  // Only opaque pictures are stored as RGB, which must be known before the first row is;
  // a picture that may hold transparency is encoded whole, once complete.
  if (!opaque || width <= 0 || height <= 0 || !rgba || opener_.joinable()) return;
  picture_ = {rgba, width, height};
  const std::size_t rowBytes = storedRowBytes(width, true);
  const std::size_t atMost = rowBytes * static_cast<std::size_t>(height);
  const std::size_t chunk = std::max<std::size_t>(STREAMED_CHUNK_BYTES / rowBytes, 1) * rowBytes;
  opener_ = std::thread([this, atMost, chunk] {
    lowerThisThreadsPriority();
    auto strip = deflateOpeningStrip([this](std::uint8_t* out, std::size_t room) { return nextRows(out, room); },
                                     atMost, chunk);
    const std::lock_guard lock(state_);
    opening_ = std::move(strip);
  });
}

void PngAsRowsArrive::rowsDone(int rows) {
  {
    const std::lock_guard lock(state_);
    rowsDone_ = std::max(rowsDone_, std::min(rows, picture_.height));
  }
  changed_.notify_all();
}

void PngAsRowsArrive::abandon() {
  {
    const std::lock_guard lock(state_);
    abandoned_ = true;
  }
  changed_.notify_all();
}

// The opening strip's next rows, filtered: as many final rows as fit, waiting for one when
// there is none. It never takes the last row before the cut is placed, so the closing strip
// always has one.
std::size_t PngAsRowsArrive::nextRows(std::uint8_t* out, std::size_t room) {
  const std::size_t rowBytes = storedRowBytes(picture_.width, true);
  std::unique_lock lock(state_);
  const auto limit = [this] { return cut_ ? *cut_ : std::min(rowsDone_, picture_.height - 1); };
  changed_.wait(lock, [&] { return abandoned_ || cut_ || limit() > rowsTaken_; });
  if (abandoned_ || rowsTaken_ >= limit()) return 0;
  const int first = rowsTaken_;
  const int count = std::min(limit() - first, static_cast<int>(room / rowBytes));
  rowsTaken_ += count;
  lock.unlock();
  filterPngRows(picture_, true, first, first + count, out);
  return static_cast<std::size_t>(count) * rowBytes;
}

// Of the rows the opening strip has not taken, it keeps its share; the rest close.
int PngAsRowsArrive::placeCut() {
  int cut = 0;
  {
    const std::lock_guard lock(state_);
    const long left = picture_.height - rowsTaken_;
    cut = rowsTaken_ + static_cast<int>(left * OPENING_SHARE / (OPENING_SHARE + CLOSING_SHARE));
    cut = std::clamp(cut, rowsTaken_, picture_.height - 1);
    cut_ = cut;
  }
  changed_.notify_all();
  return cut;
}

std::optional<std::string> PngAsRowsArrive::finish(const Image& image) {
  bool followed = false;
  {
    const std::lock_guard lock(state_);
    followed = opener_.joinable() && !abandoned_ && image.rgba.data() == picture_.rgba &&
               image.width == picture_.width && image.height == picture_.height && rowsDone_ == picture_.height;
  }
  if (!followed) {
    cancel();
    return std::nullopt;
  }
  const int cut = placeCut();
  const std::size_t rowBytes = storedRowBytes(picture_.width, true);
  const std::size_t length = rowBytes * static_cast<std::size_t>(picture_.height - cut);
  const std::unique_ptr<std::uint8_t[]> rows(new std::uint8_t[length]);
  filterPngRows(picture_, true, cut, picture_.height, rows.get());
  auto closing = deflateClosingStrip({rows.get(), length});
  opener_.join();
  if (!opening_ || !closing) return std::nullopt;
  return pngFile(picture_.width, picture_.height, true, zlibStreamOf({std::move(*opening_), std::move(*closing)}));
}

void PngAsRowsArrive::cancel() {
  abandon();
  if (opener_.joinable()) opener_.join();
}

}  // namespace qh
