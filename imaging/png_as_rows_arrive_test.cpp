#include "imaging/png_as_rows_arrive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/png_library_defaults.h"
#include "tests/support/png_test_pictures.h"

namespace qh {
namespace {

// Fills `picture` from `wanted` `batch` rows at a time, telling `encoding` after each batch,
// as a system reading a window strip by strip does. Rows not yet final hold a pattern the
// picture never shows, so a row the encoder read too early spoils the file.
void fillInBatches(Image& picture, const Image& wanted, int batch, bool pause, PngAsRowsArrive& encoding) {
  std::memset(picture.rgba.data(), 0x5a, picture.rgba.size());
  encoding.begin(picture.width, picture.height, picture.rgba.data(), /*opaque=*/true);
  for (int first = 0; first < picture.height; first += batch) {
    const int end = std::min(first + batch, picture.height);
    std::memcpy(picture.row(first), wanted.row(first), static_cast<std::size_t>(end - first) * wanted.rowBytes());
    encoding.rowsDone(end);
    if (pause) std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

TEST(PngAsRowsArrive, GivesThePictureWhateverTheRowsPace) {
  struct Case {
    int width, height, batch;
    bool pause;
  };
  for (const Case c : {Case{300, 200, 1, false}, Case{300, 200, 37, true}, Case{300, 200, 200, false},
                       Case{1456, 180, 90, true}, Case{7, 1, 1, false}, Case{7, 2, 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " by " << c.batch);
    const Image wanted = interfaceLike(c.width, c.height, /*transparentCorner=*/false);
    Image picture = Image::forOverwrite(c.width, c.height);
    PngAsRowsArrive encoding;
    fillInBatches(picture, wanted, c.batch, c.pause, encoding);
    const auto png = encoding.finish(picture);
    ASSERT_TRUE(png);
    const auto decoded = decode(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->format & PNG_FORMAT_FLAG_ALPHA, 0u);
    EXPECT_EQ(decoded->rgba, wanted.rgba);
    // However much of it zlib took, the file stays near the size libpng's defaults give.
    const auto defaults = encodePngWithLibraryDefaults(wanted).value().size();
    EXPECT_LE(static_cast<double>(png->size()), 1.4 * static_cast<double>(defaults));
  }
}

// Whenever the picture followed cannot be the one handed over, the caller is told to encode
// the image itself, and nothing waits for rows that will never come.
TEST(PngAsRowsArrive, LeavesTheEncodingToTheCallerWhenItDidNotFollowThePicture) {
  const Image wanted = interfaceLike(64, 40, false);
  {
    PngAsRowsArrive encoding;  // never begun
    EXPECT_FALSE(encoding.finish(wanted));
  }
  {
    Image picture = Image::forOverwrite(64, 40);
    PngAsRowsArrive encoding;
    encoding.begin(64, 40, picture.rgba.data(), true);
    encoding.rowsDone(20);
    encoding.abandon();  // the read failed half way
    EXPECT_FALSE(encoding.finish(picture));
  }
  {
    Image picture = Image::forOverwrite(64, 40);
    PngAsRowsArrive encoding;
    encoding.begin(64, 40, picture.rgba.data(), true);
    encoding.rowsDone(39);  // one row never said final
    EXPECT_FALSE(encoding.finish(picture));
  }
  {
    Image picture = Image::forOverwrite(64, 40);
    PngAsRowsArrive encoding;
    fillInBatches(picture, wanted, 8, false, encoding);
    EXPECT_FALSE(encoding.finish(wanted));  // another picture of the same size
  }
  {
    Image picture = Image::forOverwrite(64, 40);
    PngAsRowsArrive encoding;
    encoding.begin(64, 40, picture.rgba.data(), /*opaque=*/false);  // RGBA: known only at the end
    encoding.rowsDone(40);
    EXPECT_FALSE(encoding.finish(picture));
  }
  {
    Image picture = Image::forOverwrite(64, 40);
    PngAsRowsArrive encoding;
    encoding.begin(64, 40, picture.rgba.data(), true);
    encoding.cancel();  // no image is coming: the thread waiting for rows ends
  }
}

}  // namespace
}  // namespace qh
