#pragma once
// A capture's PNG encoded while the window's pixels are still being read.
//
// The picture is read from the display server strip by strip, each strip a round trip on
// which one core waits while the server copies. The PNG's first rows are compressed on a
// thread of their own as the strips arrive, using that idle core; once the picture is
// complete, the thread that hands it over compresses the rest, the cut between the two
// placed so that both end at about the same time.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/image.h"
#include "imaging/picture_progress.h"
#include "imaging/png_encode.h"
#include "imaging/zlib_strips.h"

namespace qh {

class PngAsRowsArrive final : public platform::PictureProgress {
 public:
  PngAsRowsArrive() = default;
  ~PngAsRowsArrive() override;
  PngAsRowsArrive(const PngAsRowsArrive&) = delete;
  PngAsRowsArrive& operator=(const PngAsRowsArrive&) = delete;

  void begin(int width, int height, const std::uint8_t* rgba, bool opaque) override;
  void rowsDone(int rows) override;
  void abandon() override;

  // The PNG of `image` when it is the picture followed here, complete; absent when none
  // was begun, it was abandoned, another picture came, or compressing failed: the caller
  // then encodes the image itself. Waits for the opening strip's thread either way.
  std::optional<std::string> finish(const Image& image);
  // Ends the opening strip's thread early, its strip of no use: no image is coming.
  void cancel();

 private:
  std::size_t nextRows(std::uint8_t* out, std::size_t room);
  int placeCut();

  std::mutex state_;
  std::condition_variable changed_;
  PictureRows picture_;
  int rowsDone_ = 0;             // rows final so far
  int rowsTaken_ = 0;            // rows the opening strip has taken
  std::optional<int> cut_;       // the first row of the closing strip, once placed
  bool abandoned_ = false;
  std::optional<DeflatedStrip> opening_;
  std::thread opener_;
};

}  // namespace qh
